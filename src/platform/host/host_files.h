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
    // progress shows a line of progress on the console; shows_graphics tells whether the
    // card shows graphics now, which may be on this very terminal: no progress then.
    host_files(bool tex_drive, std::function<void(std::string_view)> progress,
               std::function<bool()> shows_graphics);

    // None when there is no such file, or no handle left to open it with.
    std::unique_ptr<stream> open(const std::string& dos_name);
    bool out_of_file_handles() const { return out_of_file_handles_; }

private:
    // Which font, and how many so far: a first preview of a document can take seconds.
    void show_making(const tex_font& font);

    std::optional<tex_drive> tex_drive_;
    std::function<void(std::string_view)> progress_;
    std::function<bool()> shows_graphics_;
    int fonts_made_ = 0;
    bool out_of_file_handles_ = false;
};

}  // namespace platform
