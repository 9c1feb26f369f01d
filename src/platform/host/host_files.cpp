#include "platform/host/host_files.h"

#include <cerrno>

#include "platform/host/host_process.h"

namespace platform {

host_files::host_files(bool tex_drive, progress_line progress, std::function<bool()> shows_graphics,
                       std::function<void()> while_making)
    : progress_(std::move(progress)), shows_graphics_(std::move(shows_graphics)) {
    if (!tex_drive) return;
    tex_drive_.emplace();
    tex_drive_->set_while_making(std::move(while_making));
}

std::unique_ptr<stream> host_files::open(const std::string& dos_name) {
    tex_drive* tex = tex_drive_ ? &*tex_drive_ : nullptr;
    if (tex != nullptr) fonts_.opening(dos_name, process_environment);
    // Which font, and how far through the document's: a first preview can take seconds.
    // Why the drive serves no file for a font stays: the previewer's message that follows
    // names only the file. For a virtual font, why dvicopy did not expand it.
    const auto file = host_file_for(
        dos_name, process_environment, tex, true, [this](const tex_font& font) { show(fonts_.making(font)); },
        [this](const tex_font& font, const std::string& reason) {
            const bool unexpanded = !document_note_.empty() && tex_drive_->is_virtual_font(font.name);
            show("dvipeek: " + shown_font(font) + ": " + reason + (unexpanded ? "; " + document_note_ : ""), true);
        });
    errno = 0;
    auto opened = file ? open_located_file(*file) : nullptr;
    out_of_file_handles_ = !opened && (errno == EMFILE || errno == ENFILE);
    return opened;
}

std::unique_ptr<stream> host_files::serve_document(std::unique_ptr<stream> document) {
    if (!tex_drive_ || !document) return document;
    served_document served = documents_.serve(std::move(document), *tex_drive_,
                                              [this] { show(font_progress::expanding_virtual_fonts()); });
    fonts_.start(served.fonts);
    document_note_ = served.note;
    return std::move(served.document);
}

void host_files::show(const std::string& line, bool stays) {
    if (!shows_graphics_()) progress_(line, stays);
}

}  // namespace platform
