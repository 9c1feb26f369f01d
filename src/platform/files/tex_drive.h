// Drive D: of the stand-in machine as the TeX installation, while DVIPEEK_DRIVE_D maps it
// to no directory: a name <directory>\<dpi>\<name>.pk on it is the PK font <name> at <dpi>
// dots per inch, as kpathsea finds it or has mktexpk make it on first use, or, for a font
// with no Metafont source that the font map names, as FreeType renders its outline into
// memory. Every other name on the drive is not found.
#pragma once

#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_names.h"
#include "platform/files/kpathsea_search.h"
#include "platform/files/outline_source.h"
#include "platform/stream.h"

namespace platform {

struct tex_font {
    std::string name;
    int dpi = 0;
    auto operator<=>(const tex_font&) const = default;
};

// Whether the DOS name lies on the TeX drive's letter with no directory mapped to it.
bool on_tex_drive(const std::string& dos_name, const environment_lookup& environment);
// The font that a name on the TeX drive stands for; none for a name of another form.
std::optional<tex_font> tex_font_named(const std::string& dos_name);
// A font's name that may be handed to the TeX tools: letters, digits, '_', '+', '.' and
// '-' only, and not starting with '-' (an option) or '.'. Others are not found.
bool is_plain_font_name(std::string_view name);

enum class font_trouble {
    none,
    virtual_font,  // the installation has the font as a virtual font (.vf) only
    no_source,     // neither a Metafont source nor an outline font in the font map
    not_made,      // anything else: see the reason
};

// A PK file: on the host, or in memory where it was rendered from an outline.
struct located_file {
    std::string path;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    bool found() const { return !path.empty() || bytes != nullptr; }
};

struct tex_font_made {
    located_file file;  // not found() when there is none
    font_trouble trouble = font_trouble::none;
    std::string reason;                       // for not_made: mktexpk's, kpathsea's or the drive's own words
    std::vector<std::string> missing_glyphs;  // of an outline font: glyphs its outline lacks
};

using font_making_observer = std::function<void(const tex_font&)>;
// Told the reason the drive gives for a font it cannot serve.
using font_failure_observer = std::function<void(const tex_font&, const std::string& reason)>;

class tex_drive {
public:
    static bool built_in() { return kpathsea_search::built_in(); }

    // The installation's PK file for the font; none when it has none yet. Nothing is made
    // or rendered.
    std::optional<located_file> find(const tex_font& font);
    // The PK file of an outline font rendered into memory; otherwise the installation's,
    // made by mktexpk when there is none yet (`making` is told just before either). Each
    // font is asked of the installation once a run.
    tex_font_made make(const tex_font& font, const font_making_observer& making = {});
    // What must go on while mktexpk or dvicopy runs (see kpathsea_search::set_while_making).
    void set_while_making(std::function<void()> while_making) {
        while_making_ = while_making;
        search_.set_while_making(std::move(while_making));
    }
    const std::function<void()>& while_making() const { return while_making_; }
    // Whether the installation has the font as a virtual font (.vf), which dvicopy expands.
    bool is_virtual_font(const std::string& font_name);

private:
    tex_font_made made_now(const tex_font& font, const font_making_observer& making);

    kpathsea_search search_;
    outline_fonts outlines_{search_};
    std::map<tex_font, tex_font_made> made_;
    std::function<void()> while_making_;
};

// The host file of a DOS name where the TeX drive is in place (`tex` is none while it is
// off): on it the installation's PK file, made first when `make` asks for it; on any other
// drive host_path_for's.
std::optional<located_file> host_file_for(const std::string& dos_name, const environment_lookup& environment,
                                          tex_drive* tex, bool make, const font_making_observer& making = {},
                                          const font_failure_observer& failed = {});
// Why the drive serves no file for the font, in a few words.
std::string why_not_served(const tex_font_made& made);
// The file as a stream.
std::unique_ptr<stream> open_located_file(const located_file& file);

}  // namespace platform
