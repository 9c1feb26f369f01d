// Where the view stands, in the words a window's title and the terminal's status line use.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"

namespace platform {

// "doc.dvi — page 7 (3 of 12) — band 2/3 — shifted": the document's name without its
// directory, the page's \count0 and its place among the file's pages, as shown text
// (console/printable_text.h): one line of well-formed UTF-8, for a status row and a
// window's title alike.
std::string view_status(const view_hint& view);

// Between the parts of the status.
inline constexpr std::string_view status_separator = " — ";

// The keys, for a status line that has room for them.
inline constexpr std::string_view keys_hint =
    "Space next · Enter page · BkSp back · ↑ band · → shift · q quit";

}  // namespace platform
