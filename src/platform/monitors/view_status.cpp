#include "platform/monitors/view_status.h"

namespace platform {

namespace {

constexpr std::string_view separator = " — ";

// DOS names may use either separator.
std::string_view without_directory(std::string_view name) {
    const std::size_t last = name.find_last_of("/\\:");
    return last == std::string_view::npos ? name : name.substr(last + 1);
}

}  // namespace

std::string view_status(const view_hint& view) {
    std::string status(without_directory(view.document));
    status += separator;
    status += "page " + std::to_string(view.page);
    status += separator;
    status += "band " + std::to_string(view.band) + "/3";
    if (view.shifted) {
        status += separator;
        status += "shifted";
    }
    if (!view.note.empty()) {
        status += separator;
        status += view.note;
    }
    return status;
}

}  // namespace platform
