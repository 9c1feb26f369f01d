#include "platform/host/host_files.h"

#include <cerrno>

#include "platform/host/host_process.h"

namespace platform {

namespace {

// A font name longer than this is cut in the progress line, which must stay one line.
constexpr std::size_t progress_name_bytes = 40;

// The font as the progress line names it.
std::string shown_font(const tex_font& font) {
    std::string name = font.name;
    if (name.size() > progress_name_bytes) name = name.substr(0, progress_name_bytes - 3) + "...";
    return name + " at " + std::to_string(font.dpi) + " dpi";
}

}  // namespace

host_files::host_files(bool tex_drive, progress_line progress, std::function<bool()> shows_graphics,
                       std::function<void()> while_making)
    : progress_(std::move(progress)), shows_graphics_(std::move(shows_graphics)) {
    if (!tex_drive) return;
    tex_drive_.emplace();
    tex_drive_->set_while_making(std::move(while_making));
}

std::unique_ptr<stream> host_files::open(const std::string& dos_name) {
    tex_drive* tex = tex_drive_ ? &*tex_drive_ : nullptr;
    const auto file = host_file_for(
        dos_name, process_environment, tex, true, [this](const tex_font& font) { show_making(font); },
        [this](const tex_font& font, const std::string& reason) { show_not_served(font, reason); });
    errno = 0;
    auto opened = file ? open_located_file(*file) : nullptr;
    out_of_file_handles_ = !opened && (errno == EMFILE || errno == ENFILE);
    return opened;
}

void host_files::show_making(const tex_font& font) {
    ++fonts_made_;
    if (shows_graphics_()) return;
    progress_("dvipeek: making font " + std::to_string(fonts_made_) +
                  " with the TeX installation: " + shown_font(font),
              false);
}

void host_files::show_not_served(const tex_font& font, const std::string& reason) {
    if (shows_graphics_()) return;
    progress_("dvipeek: " + shown_font(font) + ": " + reason, true);
}

}  // namespace platform
