/*
 * Goes from a font name to its PK bytes in two steps: line_for picks the font map's line, and
 * render gathers the files that line names and passes them to render_outline_font. Both steps find
 * files through the shared search_ and read them whole with regular_file_bytes. The map text is
 * loaded once and kept in map_. A failure in render comes back as an outline_pk with no bytes and
 * a problem text, at the first file that is missing or damaged.
 */
#include "platform/files/outline_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// The suffix alone decides, compared case by case: cmr10.pfb matches none of the three and counts
// as type1.
tex_file_kind outline_kind(const std::string& file) {
    if (file.ends_with(".otf")) return tex_file_kind::opentype;
    if (file.ends_with(".ttf") || file.ends_with(".ttc")) return tex_file_kind::truetype;
    return tex_file_kind::type1;
}

// Closes the descriptor on each way out of regular_file_bytes; the -1 of a failed open is left
// alone.
struct closed_at_end {
    int fd;
    ~closed_at_end() {
        if (fd >= 0) ::close(fd);
    }
};

outline_pk failed(std::string problem) { return {{}, 0, {}, std::move(problem)}; }

}  // namespace

std::optional<std::vector<std::uint8_t>> regular_file_bytes(const std::string& path, std::string* problem) {
    const auto fails = [&](std::string why) {
        if (problem != nullptr) *problem = std::move(why);
        return std::nullopt;
    };
    // Reads errno when called, so it has to run before another system call can change it.
    const auto unreadable = [&] { return "cannot read " + path + ": " + std::strerror(errno); };
    // Without blocking, so that a FIFO put in the file's place cannot hold the open for ever.
    const closed_at_end file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    const int fd = file.fd;
    if (fd < 0) return fails(unreadable());
    struct stat info {};
    // Asks the open descriptor rather than the path, so the answer is about the very file that is
    // read below.
    if (::fstat(fd, &info) != 0) return fails(unreadable());
    if (!S_ISREG(info.st_mode)) return fails(path + " is not a regular file");
    std::vector<std::uint8_t> bytes;
    // The size is only a hint for the allocation: the loop reads until read returns 0, so a file
    // that changes length meanwhile still ends correctly.
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fails(unreadable());
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

const std::string& outline_fonts::map() {
    if (map_) return *map_;
    // Set before the search, so an installation without a map is remembered as an empty text and
    // not searched again.
    map_.emplace();
    for (const char* name : {"pdftex.map", "psfonts.map"}) {
        const auto path = search_.find_file(name, tex_file_kind::font_map);
        if (!path) continue;
        if (const auto bytes = regular_file_bytes(*path)) map_->assign(bytes->begin(), bytes->end());
        // The first name found ends the search; the two maps are not merged.
        break;
    }
    return *map_;
}

std::optional<font_map_line> outline_fonts::line_for(const std::string& font_name) {
    if (search_.find_file(font_name, tex_file_kind::metafont_source)) return std::nullopt;
    auto line = font_map_line_for(map(), font_name);
    // A map line may name no font file, and then there is no outline to draw.
    if (!line || line->font_file.empty()) return std::nullopt;
    return line;
}

outline_pk outline_fonts::render(const font_map_line& line, int dpi) {
    outline_font font;
    const auto outline = search_.find_file(line.font_file, outline_kind(line.font_file));
    auto outline_bytes = outline ? regular_file_bytes(*outline) : std::nullopt;
    if (!outline_bytes) return failed("the outline " + line.font_file + " is not installed");
    font.outline_path = *outline;
    font.outline = std::move(*outline_bytes);
    font.slant = line.slant;
    font.extend = line.extend;
    // Without an encoding file in the line, font.encoding stays as constructed.
    if (!line.encoding_file.empty()) {
        const auto path = search_.find_file(line.encoding_file, tex_file_kind::encoding);
        const auto bytes = path ? regular_file_bytes(*path) : std::nullopt;
        if (!bytes) return failed("the encoding " + line.encoding_file + " is not installed");
        encoding_reading encoding =
            read_encoding(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (!encoding.problem.empty()) return failed(line.encoding_file + ": " + encoding.problem);
        font.encoding = std::move(encoding.names);
    }
    const auto tfm_path = search_.find_file(line.tfm_name, tex_file_kind::tfm);
    const auto tfm = tfm_path ? regular_file_bytes(*tfm_path) : std::nullopt;
    if (!tfm) return failed("the TFM file " + line.tfm_name + ".tfm is not installed");
    tfm_reading metrics = read_tfm(*tfm);
    if (!metrics.problem.empty()) return failed(line.tfm_name + ".tfm: " + metrics.problem);
    font.metrics = metrics.metrics;
    return render_outline_font(font, dpi);
}

}  // namespace platform
