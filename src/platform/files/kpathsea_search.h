// The TeX installation's own font search, through libkpathsea (the library the TeX tools
// link): its PK files, and mktexpk run by kpathsea for those it has not yet made, with the
// installation's mode, base resolution and font cache. Whatever kpathsea and mktexpk write
// is collected, never left on the program's standard error.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The kinds of file of the installation that the TeX drive asks kpathsea for by name.
enum class tex_file_kind { metafont_source, tfm, font_map, encoding, type1, truetype, opentype };

struct kpathsea_answer {
    std::optional<std::string> path;  // the PK file, when kpathsea has one
    std::string messages;             // what kpathsea and mktexpk wrote meanwhile
};

class kpathsea_search {
public:
    // Whether this build has libkpathsea at all.
    static bool built_in();

    kpathsea_search();
    ~kpathsea_search();
    kpathsea_search(const kpathsea_search&) = delete;
    kpathsea_search& operator=(const kpathsea_search&) = delete;

    // The PK file of the font at the resolution, at that resolution only (a file of a
    // fallback size is no answer); with `make`, mktexpk makes it when there is none and
    // the installation allows font making. mktexpk runs in a process group of its own
    // (platform/child_group.h): a break ends it, and the answer is then no file.
    kpathsea_answer find_pk(const std::string& font_name, int dpi, bool make);
    // Called while mktexpk runs, at least every 50 ms: what must go on meanwhile (a
    // window's events, its close button among them).
    void set_while_making(std::function<void()> while_making) { while_making_ = std::move(while_making); }
    // Whether the installation has a virtual font (.vf) of that name.
    bool has_virtual_font(const std::string& font_name);
    // The installation's file of that name and kind; none when it has none. Nothing is made.
    std::optional<std::string> find_file(const std::string& name, tex_file_kind kind);
    // Whether the installation lets kpathsea make fonts (MKTEXPK is not turned off).
    bool makes_fonts();

private:
    struct session;
    session& opened();  // kpathsea is started on first use: a run that needs no font pays nothing
    std::unique_ptr<session> session_;
    std::function<void()> while_making_;
};

}  // namespace platform
