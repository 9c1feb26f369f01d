/*
 * Gets a PK file from the TeX drive and installs it as DPI/NAME.pk under the directory to make
 * fonts in. make_font asks the drive; install_font takes the bytes, opens the resolution's
 * directory and has them written there. The directory is passed on as a descriptor, so the write
 * goes to the very directory that was checked, even if its name is changed meanwhile. Problems
 * travel back as text, and an empty text means success.
 */
#include "dvipeek-fonts/font_maker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/files/file_replacement.h"
#include "platform/files/outline_source.h"

namespace fs = std::filesystem;

namespace dvipeek_fonts {

namespace {

// A descriptor closed when it goes out of scope.
class descriptor {
public:
    explicit descriptor(int fd) : fd_(fd) {}
    ~descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor a second time.
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    int get() const { return fd_; }
    bool open() const { return fd_ >= 0; }

private:
    int fd_;
};

std::string error_text() { return std::strerror(errno); }

std::string why_not_made(const platform::tex_font_made& made, const std::string& font_name) {
    switch (made.trouble) {
        case platform::font_trouble::virtual_font:
            return "a virtual font (.vf), which dvipeek expands with dvicopy while its TeX drive is on";
        case platform::font_trouble::no_source:
            return "no Metafont source or Type 1 font for " + font_name + " in the TeX installation";
        // These cases have no wording of their own and fall through to the drive's reason.
        case platform::font_trouble::not_made:
        case platform::font_trouble::none: break;
    }
    return made.reason;
}

// The resolution's directory inside the font directory, created when missing and opened
// only as a directory of its own: a symbolic link planted there is refused.
int open_resolution_directory(const std::string& make_dir, const std::string& dpi, std::string& problem) {
    std::error_code error;
    // The error is not looked at here, because the open below decides whether the directory can be
    // used and words the problem.
    fs::create_directories(make_dir, error);
    const descriptor top(::open(make_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top.open()) {
        problem = "cannot open the directory " + make_dir + ": " + error_text();
        return -1;
    }
    // EEXIST passes for whatever has that name, be it a directory, a file or a link; the openat
    // below sorts them out. The mode 0777 is narrowed by the umask.
    if (mkdirat(top.get(), dpi.c_str(), 0777) != 0 && errno != EEXIST) {
        problem = "cannot make the directory " + make_dir + "/" + dpi + ": " + error_text();
        return -1;
    }
    // O_NOFOLLOW concerns just the last part of a path, here the resolution. make_dir itself may
    // be a symbolic link, since it was opened without that flag.
    const int fd = openat(top.get(), dpi.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) problem = make_dir + "/" + dpi + " is not a directory (a symbolic link is not followed)";
    return fd;
}

// Through a fresh file beside the target, renamed over it (platform::replace_file): a
// failure leaves no half font where the previewer would open it.
std::string write_into_place(const std::vector<std::uint8_t>& bytes, int directory,
                             const std::string& file_name, const std::string& shown_directory) {
    const platform::file_replacement replaced = platform::replace_file(directory, file_name, bytes, true);
    const std::string reason = std::strerror(replaced.error);
    switch (replaced.step) {
        case platform::file_replacement::done: return {};
        case platform::file_replacement::naming:
            return "cannot find a free temporary name in " + shown_directory;
        case platform::file_replacement::creating:
        case platform::file_replacement::writing: return "cannot write in " + shown_directory + ": " + reason;
        case platform::file_replacement::renaming:
            return "cannot put " + file_name + " into " + shown_directory + ": " + reason;
    }
    return {};
}

std::string install_font(const platform::located_file& source, const std::string& make_dir, int dpi,
                         const std::string& file_name) {
    std::string problem;
    auto bytes =
        source.bytes ? std::optional(*source.bytes) : platform::regular_file_bytes(source.path, &problem);
    if (!bytes) return problem;
    const std::string dpi_name = std::to_string(dpi);
    // On failure the function returns -1, which descriptor holds without closing anything, and
    // problem already has the reason.
    const descriptor directory(open_resolution_directory(make_dir, dpi_name, problem));
    if (!directory.open()) return problem;
    return write_into_place(*bytes, directory.get(), file_name, make_dir + "/" + dpi_name);
}

}  // namespace

// The font's name becomes part of a file name here, so names that reach outside the directory have
// to be refused beforehand, as font_run::handle does.
font_making make_font(platform::tex_drive& tex, const needed_font& font, const std::string& make_dir) {
    const platform::tex_font_made made = tex.make({font.font_name, font.resolution});
    if (!made.file.found()) {
        // Both troubles hold at every resolution. With whole_font set, a font that failed at 300
        // dpi is not tried again at 600.
        const bool whole_font = made.trouble == platform::font_trouble::virtual_font ||
                                made.trouble == platform::font_trouble::no_source;
        return {false, why_not_made(made, font.font_name), whole_font};
    }
    // cmr10 at 600 dpi ends up as 600/cmr10.pk under make_dir.
    const std::string problem = install_font(made.file, make_dir, font.resolution, font.font_name + ".pk");
    // whole_font stays false: a failed installation says nothing about the font itself, so its
    // other resolutions are still tried.
    return {problem.empty(), problem};
}

}  // namespace dvipeek_fonts
