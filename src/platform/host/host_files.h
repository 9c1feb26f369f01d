// The host machine's files: DOS names served from host files, drive D: as the TeX
// installation where the settings have it, and the progress of the fonts the TeX drive
// makes, told on the console.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/tex_drive.h"
#include "platform/stream.h"

namespace platform {

class host_files {
public:
    // progress shows a line of progress on the console, which stays when told so;
    // shows_graphics tells whether the card shows graphics now, which may be on this very
    // terminal: no progress then. while_making is called while mktexpk makes a font, at
    // least every 50 ms.
    using progress_line = std::function<void(std::string_view text, bool stays)>;
    host_files(bool tex_drive, progress_line progress, std::function<bool()> shows_graphics,
               std::function<void()> while_making);

    // None when there is no such file, or no handle left to open it with.
    std::unique_ptr<stream> open(const std::string& dos_name);
    bool out_of_file_handles() const { return out_of_file_handles_; }

private:
    // Which font, and how many so far: a first preview of a document can take seconds.
    void show_making(const tex_font& font);
    // Why the drive serves no file for the font, on a line that stays: the previewer's
    // message that follows names only the file.
    void show_not_served(const tex_font& font, const std::string& reason);

    std::optional<tex_drive> tex_drive_;
    progress_line progress_;
    std::function<bool()> shows_graphics_;
    int fonts_made_ = 0;
    bool out_of_file_handles_ = false;
};

}  // namespace platform
