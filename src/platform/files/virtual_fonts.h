// Documents with virtual fonts served as TeX's dvicopy writes them, each virtual font
// replaced by the fonts it is made of: the previewer reads PK fonts only, and shows such a
// document exactly as one flattened by hand with dvicopy.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/tex_drive.h"
#include "platform/files/tool_process.h"
#include "platform/stream.h"

namespace platform {

struct expanded_document {
    std::vector<std::uint8_t> bytes;  // dvicopy's whole output; empty when there is none
    std::string failure;              // why there is none, in one line
    bool broken_off = false;          // a break ended dvicopy
};

// dvicopy run on a private copy of the document (a fresh directory of the temporary
// directory's, removed afterwards); its output read from its standard output.
// while_waiting: what must go on while it runs.
expanded_document expand_virtual_fonts(const std::vector<std::uint8_t>& document,
                                       const std::function<void()>& while_waiting = {});

struct served_document {
    std::unique_ptr<stream> document;
    int fonts = 0;          // the different fonts of the document served; 0 when not known
    bool expanded = false;  // by dvicopy
    std::string note;       // why its virtual fonts are still there
    bool broken_off = false;
};


// Serves documents the TeX drive's way: one whose postamble defines a font the
// installation has as a virtual font, expanded by dvicopy (the same bytes once, as a
// watched document is opened again at every run); any other, or one dvicopy fails on, as
// it is. `expanding` is told just before dvicopy runs, which goes on with the drive's
// while_making.
class document_server {
public:
    served_document serve(std::unique_ptr<stream> document, tex_drive& tex,
                          const std::function<void()>& expanding = {});

private:
    const expanded_document& expanded(std::vector<std::uint8_t> bytes, tex_drive& tex,
                                      const std::function<void()>& expanding);

    std::vector<std::uint8_t> last_document_;
    std::optional<expanded_document> last_expanded_;
};

}  // namespace platform
