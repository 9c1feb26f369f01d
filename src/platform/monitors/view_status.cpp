#include "platform/monitors/view_status.h"

#include "platform/console/printable_text.h"

namespace platform {

namespace {

// DOS names may use either separator.
std::string_view without_directory(std::string_view name) {
    const std::size_t last = name.find_last_of("/\\:");
    return last == std::string_view::npos ? name : name.substr(last + 1);
}

// " (3 of 12)": the count only when the place fits in it (a postamble can say anything),
// the place alone when the file's count is not known.
std::string place_among_pages(const view_hint& view) {
    if (view.place < 1) return {};
    if (view.pages < 1) return " (" + std::to_string(view.place) + ")";
    if (view.place > view.pages) return {};
    return " (" + std::to_string(view.place) + " of " + std::to_string(view.pages) + ")";
}

}  // namespace

std::string view_status(const view_hint& view) {
    std::string status(without_directory(view.document));
    status += status_separator;
    status += "page " + std::to_string(view.page) + place_among_pages(view);
    status += status_separator;
    status += "band " + std::to_string(view.band) + "/3";
    if (view.shifted) {
        status += status_separator;
        status += "shifted";
    }
    if (!view.note.empty()) {
        status += status_separator;
        status += view.note;
    }
    // The name comes from outside and the note may quote it.
    return shown_text(status);
}

}  // namespace platform
