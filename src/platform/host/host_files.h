// The host machine's files: DOS names served from host files, drive D: as the TeX
// installation where the settings have it, the document as the TeX drive serves it (its
// virtual fonts expanded), and the progress of the fonts the TeX drive makes, told on the
// console.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/font_progress.h"
#include "platform/files/tex_drive.h"
#include "platform/files/virtual_fonts.h"
#include "platform/stream.h"

namespace platform {

class host_files {
public:
    // progress shows a line of progress on the console, which stays when told so;
    // shows_graphics tells whether the card shows graphics now, which may be on this very
    // terminal: no progress then. while_making is called while mktexpk makes a font or
    // dvicopy expands virtual fonts, at least every 50 ms.
    using progress_line = std::function<void(std::string_view text, bool stays)>;
    host_files(bool tex_drive, progress_line progress, std::function<bool()> shows_graphics,
               std::function<void()> while_making);

    // None when there is no such file, or no handle left to open it with.
    std::unique_ptr<stream> open(const std::string& dos_name);
    bool out_of_file_handles() const { return out_of_file_handles_; }

    // The document opened (from a file or the watch's copy) as the previewer is to read
    // it: with the TeX drive, a document with virtual fonts as dvicopy expands it. A break
    // while dvicopy runs ends it, and leaves the break for the machine to take.
    std::unique_ptr<stream> serve_document(std::unique_ptr<stream> document);
    // For the status line: why the document's virtual fonts were not expanded; empty when
    // they were, or it has none.
    const std::string& document_note() const { return document_note_; }

private:
    void show(const std::string& line, bool stays = false);

    std::optional<tex_drive> tex_drive_;
    progress_line progress_;
    std::function<bool()> shows_graphics_;
    document_server documents_;
    std::string document_note_;
    font_progress fonts_;  // how far through the document's fonts
    bool out_of_file_handles_ = false;
};

}  // namespace platform
