/*
 * Turns a DOS name into a PK file. host_file_for is the way in: names off the TeX drive go to
 * host_path_for, the others are parsed by tex_font_named and passed to tex_drive::find or
 * tex_drive::make. find only looks, while make may render or run the TeX tools, and keeps its
 * result in made_, where find sees it later. The located_file that comes out holds either a host
 * path or bytes in memory, and open_located_file opens both kinds.
 */
#include "platform/files/tex_drive.h"

#include <algorithm>
#include <sstream>

namespace platform {

namespace {

constexpr char tex_drive_letter = 'D';
constexpr std::string_view pk_suffix = ".pk";
constexpr int largest_dpi = 65535;

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The resolution number as the previewer writes it: decimal digits, no sign, no leading
// zero.
std::optional<int> dpi_named(std::string_view digits) {
    // At most five digits, so the sum below stays under 100000 and cannot overflow; the range test
    // comes after.
    if (digits.empty() || digits.size() > 5 || digits.front() == '0') return std::nullopt;
    int dpi = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        dpi = dpi * 10 + (c - '0');
    }
    if (dpi > largest_dpi) return std::nullopt;
    return dpi;
}

// mktexpk's own account of a failure: its first line that does not report progress (those
// name the command being run).
std::string reason_in(const std::string& messages) {
    // Falls back to the last line that is not empty, which may be a progress line, and to a fixed
    // text when there is none.
    std::istringstream lines(messages);
    std::string line, last;
    while (std::getline(lines, line)) {
        const bool from_tools = line.starts_with("mktexpk: ") || line.starts_with("kpathsea: ");
        if (from_tools && line.find(": Running ") == std::string::npos) return line;
        if (!line.empty()) last = line;
    }
    return last.empty() ? "mktexpk made no PK file" : last;
}

tex_font_made found_at(located_file file) { return {std::move(file), font_trouble::none, "", {}}; }
tex_font_made failed(font_trouble trouble, std::string reason = "") {
    return {{}, trouble, std::move(reason), {}};
}

}  // namespace

// A directory mapped to the letter takes precedence: its names are then ordinary host files.
bool on_tex_drive(const std::string& dos_name, const environment_lookup& environment) {
    return drive_letter(dos_name) == tex_drive_letter && !drive_directory(tex_drive_letter, environment);
}

// Splits from the right: D:\FONTS\300\cmr10.pk gives the file cmr10.pk, then 300 as the last part
// of what precedes it, so cmr10 at 300. The directories before the number are not examined.
std::optional<tex_font> tex_font_named(const std::string& dos_name) {
    const std::string_view name(dos_name);
    // base() of a reverse iterator points just after the separator found, or to the beginning when
    // there is none.
    const auto name_start = std::find_if(name.rbegin(), name.rend(), is_separator).base();
    if (name_start == name.begin()) return std::nullopt;  // no directory holds the name
    const std::string_view file = name.substr(static_cast<std::size_t>(name_start - name.begin()));
    const std::string_view before = name.substr(0, static_cast<std::size_t>(name_start - name.begin()) - 1);
    // A colon ends the number's part as well, so D:300\cmr10.pk is understood too.
    const auto dpi_start = std::find_if(before.rbegin(), before.rend(), [](char c) {
                               return is_separator(c) || c == ':';
                           }).base();
    const auto dpi = dpi_named(before.substr(static_cast<std::size_t>(dpi_start - before.begin())));
    if (!dpi || !file.ends_with(pk_suffix)) return std::nullopt;
    const std::string_view font_name = file.substr(0, file.size() - pk_suffix.size());
    if (!is_plain_font_name(font_name)) return std::nullopt;
    return tex_font{std::string(font_name), *dpi};
}

bool is_plain_font_name(std::string_view name) {
    if (name.empty() || name.front() == '-' || name.front() == '.') return false;
    // kpathsea expands $VAR, ${VAR}, ~ and {a,b} in the names it is given: only what
    // TeX's own font names are made of passes.
    return std::all_of(name.begin(), name.end(), [](char c) {
        // Explicit ranges rather than isalpha, whose answer depends on the locale; path separators
        // and bytes outside ASCII are refused.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        return letter || digit || c == '_' || c == '+' || c == '.' || c == '-';
    });
}

// A PK file of an outline font in the installation's cache is ps2pk's, made at 10 points
// whatever the font's design size: it is never served.
std::optional<located_file> tex_drive::find(const tex_font& font) {
    // Only a success is answered from made_; after a failed make the installation is looked at
    // again.
    if (const auto known = made_.find(font); known != made_.end() && known->second.file.found()) {
        return known->second.file;
    }
    if (!is_plain_font_name(font.name)) return std::nullopt;
    // An outline font not rendered yet counts as having no file, even if the installation has a PK
    // for it; make has to render it first.
    if (renders_outline_fonts() && outlines_.line_for(font.name)) return std::nullopt;
    const auto path = search_.find_pk(font.name, font.dpi, false).path;
    if (!path) return std::nullopt;
    return located_file{*path, nullptr};
}

tex_font_made tex_drive::make(const tex_font& font, const font_making_observer& making) {
    // Failures are kept as well, so a font that could not be made is not tried twice, and `making`
    // is not told again. Copies of the result share the rendered bytes through the shared_ptr.
    if (const auto known = made_.find(font); known != made_.end()) return known->second;
    // The right side is evaluated first, so made_ has no empty entry for the font while made_now
    // runs the observer and the tools.
    return made_[font] = made_now(font, making);
}

bool tex_drive::is_virtual_font(const std::string& font_name) {
    return is_plain_font_name(font_name) && search_.has_virtual_font(font_name);
}

// Tries the sources in a fixed order: the outline, a PK file already there, then mktexpk. The
// reason for a failure is worked out only once all that apply have given nothing.
tex_font_made tex_drive::made_now(const tex_font& font, const font_making_observer& making) {
    if (!is_plain_font_name(font.name)) {
        return failed(font_trouble::not_made, "the name is not a plain file name for the TeX tools");
    }
    // Comes before find_pk so that a PK file cached for an outline font is not taken, the same
    // rule as in find.
    if (const auto line = renders_outline_fonts() ? outlines_.line_for(font.name) : std::nullopt) {
        if (making) making(font);
        outline_pk rendered = outlines_.render(*line, font.dpi);
        if (rendered.bytes.empty()) return failed(font_trouble::not_made, std::move(rendered.problem));
        tex_font_made made =
            found_at({"", std::make_shared<const std::vector<std::uint8_t>>(std::move(rendered.bytes))});
        // Missing glyphs do not make it a failure: the font is served and the list goes along with
        // it.
        made.missing_glyphs = std::move(rendered.missing);
        return made;
    }
    // Looked up without making first, so `making` is told only when there is work to wait for.
    const kpathsea_answer existing = search_.find_pk(font.name, font.dpi, false);
    if (existing.path) return found_at({*existing.path, nullptr});
    if (!search_.makes_fonts()) {
        if (!tex_drive::built_in()) return failed(font_trouble::not_made, existing.messages);
        return failed(font_trouble::not_made, "the TeX installation makes no fonts (MKTEXPK is off)");
    }
    if (making) making(font);
    const kpathsea_answer answer = search_.find_pk(font.name, font.dpi, true);
    if (answer.path) return found_at({*answer.path, nullptr});
    // Asked only after making failed; a font that has both a PK file and a .vf is served as PK.
    if (search_.has_virtual_font(font.name)) return failed(font_trouble::virtual_font);
    // Recognised by mktexpk's own wording. Any other wording ends up as not_made with the reason
    // taken from the messages.
    if (answer.messages.find("don't know how to create bitmap font") != std::string::npos) {
        return failed(font_trouble::no_source);
    }
    return failed(font_trouble::not_made, reason_in(answer.messages));
}

// The two named troubles have fixed texts; otherwise the stored reason is returned, which is empty
// for a font that was made.
std::string why_not_served(const tex_font_made& made) {
    switch (made.trouble) {
        case font_trouble::virtual_font: return "a virtual font (.vf)";
        case font_trouble::no_source: return "no Metafont source or outline font in the TeX installation";
        case font_trouble::not_made:
        case font_trouble::none: break;
    }
    return made.reason;
}

// Without a TeX drive even names on D: go to host_path_for. The observer `failed` hears only of
// fonts that make could not supply: a name of another form, or a find without result, returns none
// silently.
std::optional<located_file> host_file_for(const std::string& dos_name, const environment_lookup& environment,
                                          tex_drive* tex, bool make, const font_making_observer& making,
                                          const font_failure_observer& failed) {
    if (tex == nullptr || !on_tex_drive(dos_name, environment)) {
        const auto path = host_path_for(dos_name, environment);
        if (!path) return std::nullopt;
        return located_file{*path, nullptr};
    }
    const auto font = tex_font_named(dos_name);
    if (!font) return std::nullopt;
    if (!make) return tex->find(*font);
    tex_font_made made = tex->make(*font, making);
    // `made` is a copy of the entry in made_, so moving the file out leaves the remembered one
    // whole.
    if (made.file.found()) return std::move(made.file);
    if (failed) failed(*font, why_not_served(made));
    return std::nullopt;
}

std::unique_ptr<stream> open_located_file(const located_file& file) {
    // Rendered fonts have an empty path, so the bytes are tested first.
    if (file.bytes) return memory_stream(*file.bytes);
    return open_host_file(file.path);
}

}  // namespace platform
