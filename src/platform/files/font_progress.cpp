#include "platform/files/font_progress.h"

namespace platform {

namespace {

// A font name longer than this is cut, for the line must stay one line.
constexpr std::size_t shown_name_bytes = 40;

}  // namespace

std::string shown_font(const tex_font& font) {
    std::string name = font.name;
    if (name.size() > shown_name_bytes) name = name.substr(0, shown_name_bytes - 3) + "...";
    return name + " at " + std::to_string(font.dpi) + " dpi";
}

void font_progress::start(int document_fonts) {
    total_ = document_fonts;
    asked_.clear();
}

void font_progress::opening(const std::string& dos_name, const environment_lookup& environment) {
    if (!on_tex_drive(dos_name, environment)) return;
    if (const auto font = tex_font_named(dos_name)) asked_.insert(*font);
}

std::string font_progress::making(const tex_font& font) const {
    const int count = static_cast<int>(asked_.size());
    // More than the document defines only from definitions its postamble lacks.
    const std::string total = count <= total_ ? " of " + std::to_string(total_) : "";
    return "dvipeek: making font " + std::to_string(count) + total + " with the TeX installation: " +
           shown_font(font);
}

std::string font_progress::expanding_virtual_fonts() {
    return "dvipeek: expanding virtual fonts with dvicopy";
}

}  // namespace platform
