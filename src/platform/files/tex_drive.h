// Drive D: of the stand-in machine as the TeX installation, while DVIPEEK_DRIVE_D maps it
// to no directory: a name <directory>\<dpi>\<name>.pk on it is the PK font <name> at <dpi>
// dots per inch, as kpathsea finds it or has mktexpk make it on first use. Every other
// name on the drive is not found.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_names.h"
#include "platform/files/kpathsea_search.h"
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
// A font's name that may be handed to the TeX tools: a plain file name, nothing a tool
// would take for an option, no blank or control character.
bool is_plain_font_name(std::string_view name);

enum class font_trouble {
    none,
    virtual_font,  // the installation has the font as a virtual font (.vf) only
    no_source,     // neither a Metafont source nor a Type 1 font that mktexpk can convert
    not_made,      // anything else: see the reason
};

// A PK file on the host, and the checksum it is served with where its own cannot be
// TeX's: ps2pk, which makes the PK files of outline fonts, gives them one of its own
// making, never that of the TFM file TeX used, and the previewer would refuse them.
struct located_file {
    std::string path;
    std::optional<std::uint32_t> checksum;
};

struct tex_font_made {
    located_file file;  // its path is empty when there is none
    font_trouble trouble = font_trouble::none;
    std::string reason;  // for not_made: mktexpk's or kpathsea's own words
};

using font_making_observer = std::function<void(const tex_font&)>;

class tex_drive {
public:
    static bool built_in() { return kpathsea_search::built_in(); }

    // The installation's PK file for the font; none when it has none yet. Nothing is made.
    std::optional<located_file> find(const tex_font& font);
    // The installation's PK file, made by mktexpk when there is none yet (`making` is told
    // just before). Each font is asked of the installation once a run.
    tex_font_made make(const tex_font& font, const font_making_observer& making = {});
    // What must go on while mktexpk runs (see kpathsea_search::set_while_making).
    void set_while_making(std::function<void()> while_making) {
        search_.set_while_making(std::move(while_making));
    }

private:
    tex_font_made made_now(const tex_font& font, const font_making_observer& making);
    located_file served(const std::string& path, const std::string& font_name);

    kpathsea_search search_;
    std::map<tex_font, tex_font_made> made_;
};

// The host file of a DOS name where the TeX drive is in place (`tex` is none while it is
// off): on it the installation's PK file, made first when `make` asks for it; on any other
// drive host_path_for's.
std::optional<located_file> host_file_for(const std::string& dos_name, const environment_lookup& environment,
                                          tex_drive* tex, bool make, const font_making_observer& making = {});
// The file as a stream, with the checksum it is served with.
std::unique_ptr<stream> open_located_file(const located_file& file);
// Sets the checksum in the preamble of a PK file's bytes; bytes that hold no whole PK
// preamble stay as they are.
void set_pk_checksum(std::vector<std::uint8_t>& bytes, std::uint32_t checksum);

}  // namespace platform
