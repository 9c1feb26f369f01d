#include "dvipeek-fonts/fonts_tool.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <set>

#include "common/settings.h"
#include "dvipeek-fonts/command_line.h"
#include "dvipeek-fonts/font_maker.h"
#include "dvipeek-fonts/fonts_machine.h"
#include "dvipeek-fonts/needed_fonts.h"
#include "platform/console/printable_text.h"
#include "platform/files/dos_names.h"
#include "platform/files/tex_drive.h"
#include "platform/host/host_process.h"
#include "platform/host/host_settings.h"
#include "platform/stream.h"

namespace dvipeek_fonts {

namespace {

constexpr const char* tool_name = "dvipeek-fonts";

// Where the previewer looks: -a, else FONTDIR, else its default; --make's directory, as a
// prefix ending in a separator.
std::string font_dir_for(const fonts_request& request) {
    if (request.make_dir) {
        std::string dir = *request.make_dir;
        if (dir.back() != '/' && dir.back() != '\\') dir += '/';
        return dir;
    }
    if (request.area) return *request.area;
    return font_dir_from(platform::process_environment(font_dir_variable));
}

// The previewer puts nothing between the font directory and the resolution.
void warn_of_a_run_together_prefix(const fonts_request& request, std::ostream& err) {
    if (request.make_dir) return;
    const auto variable = platform::process_environment(font_dir_variable);
    const bool from_variable = !request.area && variable && !variable->empty();
    if (!request.area && !from_variable) return;
    const std::string dir = request.area ? *request.area : *variable;
    if (dir.back() == '/' || dir.back() == '\\') return;
    const std::string named = request.area ? "-a " + dir : std::string(font_dir_variable) + "=" + dir;
    err << tool_name << ": " << platform::printable_field(named)
        << " does not end in / or \\: dvipeek runs the directory and the resolution together, as in the "
           "names below\n";
}

const char* use_name(font_use use) { return use == font_use::doubled ? "default" : "-s"; }

// A host path with / throughout, as the previewer turns it into one; a name on a drive
// stays a DOS name.
std::string shown_path(const std::string& pk_path) {
    if (platform::drive_letter(pk_path)) return pk_path;
    std::string path = pk_path;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

struct tally {
    int fonts = 0;
    int present = 0;
    int missing = 0;  // missing, refused, or failed to be made
    int made = 0;
};

// One run over the fonts: the TeX drive is asked once for each, and a font that cannot be
// made at one resolution for a reason of its own (a virtual font, no source) is not tried
// at the others; each reason is told once a font.
class font_run {
public:
    font_run(const fonts_request& request, platform::tex_drive& tex, bool tex_drive_on, std::ostream& out,
             std::ostream& err)
        : request_(request), tex_(tex), tex_drive_on_(tex_drive_on), out_(out), err_(err) {}

    void handle(const needed_font& font);
    void summarize();
    const tally& counts() const { return counts_; }
    // Whether the PK file is there now, present or made.
    bool there(const std::string& pk_path) const { return there_.count(pk_path) != 0; }

private:
    void report(const char* state, const needed_font& font) {
        out_ << std::left << std::setw(9) << state << std::setw(8) << use_name(font.use)
             << platform::printable_field(shown_path(font.pk_path)) << std::endl;
    }
    void refuse(const needed_font& font, const std::string& why) {
        report("refused", font);
        err_ << tool_name << ": " << why << '\n';
        ++counts_.missing;
    }
    bool present(const needed_font& font) {
        const auto file = platform::host_file_for(font.pk_path, platform::process_environment,
                                                  tex_drive_on_ ? &tex_ : nullptr, false);
        return file && platform::open_host_file(file->path) != nullptr;
    }
    void fail(const needed_font& font, const font_making& making);

    const fonts_request& request_;
    platform::tex_drive& tex_;
    bool tex_drive_on_;
    std::ostream& out_;
    std::ostream& err_;
    tally counts_;
    bool missing_on_tex_drive_ = false;
    std::set<std::string> there_;                      // PK files present or made
    std::map<std::string, std::string> told_;          // font name: the last reason told
    std::set<std::string> cannot_be_made_;             // fonts no resolution of which can be made
};

void font_run::handle(const needed_font& font) {
    ++counts_.fonts;
    const std::string shown_name = platform::printable_field(font.font_name);
    if (font_name_leaves_directory(font.font_name)) {
        return refuse(font, "the font name \"" + shown_name +
                                "\" reaches outside the font directory; dvipeek does not open it either");
    }
    if (font.resolution < 1) {
        return refuse(font, shown_name + " at " + std::to_string(font.resolution) +
                                " dpi: no PK file has a resolution below 1 dpi");
    }
    if (present(font)) {
        report("present", font);
        ++counts_.present;
        there_.insert(font.pk_path);
        return;
    }
    if (!request_.make_dir) {
        report("missing", font);
        missing_on_tex_drive_ =
            missing_on_tex_drive_ ||
            (tex_drive_on_ && platform::on_tex_drive(font.pk_path, platform::process_environment));
        ++counts_.missing;
        return;
    }
    if (cannot_be_made_.count(font.font_name) != 0) return fail(font, {});
    const font_making making = make_font(tex_, font, *request_.make_dir);
    if (making.made) {
        report("made", font);
        ++counts_.made;
        there_.insert(font.pk_path);
        return;
    }
    if (making.whole_font) cannot_be_made_.insert(font.font_name);
    fail(font, making);
}

void font_run::fail(const needed_font& font, const font_making& making) {
    report("failed", font);
    ++counts_.missing;
    std::string& told = told_[font.font_name];
    if (making.problem.empty() || making.problem == told) return;
    told = making.problem;
    err_ << tool_name << ": " << platform::printable_field(font.font_name) << " at " << font.resolution
         << " dpi cannot be made: " << platform::printable_field(making.problem) << '\n';
}

void font_run::summarize() {
    if (counts_.fonts == 0) {
        out_ << "no fonts are defined\n";
    } else if (request_.make_dir) {
        out_ << counts_.fonts << " PK files: " << counts_.made << " made, " << counts_.present
             << " present already, " << counts_.missing << " could not be made\n";
    } else if (counts_.missing == 0) {
        out_ << "all " << counts_.fonts << " PK files are present\n";
    } else {
        out_ << counts_.missing << " of " << counts_.fonts << " PK files are missing\n";
    }
    if (missing_on_tex_drive_) {
        out_ << "dvipeek has the TeX installation make the missing ones when it first opens them\n";
    }
}

// A word as the shell reads it back: quoted unless it holds only plain characters.
std::string shell_word(const std::string& text) {
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789_./~:@%+=,-") == std::string::npos;
    if (plain) return text;
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A document read, with the PK files it needs.
struct document_fonts {
    std::string name;  // as named on the command line
    std::vector<std::string> pk_paths;
};

// How to preview each file with the fonts just made: the previewer opens the document and,
// as here, expands its virtual fonts; a file some of whose fonts are not there gets no
// command, which would fail.
void tell_how_to_preview(const fonts_request& request, const std::vector<document_fonts>& documents,
                         const font_run& run, const std::string& font_dir, std::ostream& out) {
    const bool screen_only = request.uses.size() == 1 && request.uses.front() == font_use::screen;
    for (const document_fonts& document : documents) {
        const auto not_there = std::count_if(document.pk_paths.begin(), document.pk_paths.end(),
                                             [&](const std::string& path) { return !run.there(path); });
        const std::string shown_name = platform::printable_field(shell_word(document.name));
        if (not_there > 0) {
            out << "no preview of " << shown_name << ": " << not_there << " of its "
                << document.pk_paths.size() << " PK files could not be made\n";
            continue;
        }
        out << "preview with: " << platform::printable_field(shell_word(font_dir_variable + ("=" + font_dir)))
            << " dvipeek " << (screen_only ? "-s " : "") << shown_name << '\n';
    }
}

// What became of the document's virtual fonts, before the fonts are listed.
void tell_expansion(const needed_fonts_read& needed, std::ostream& out, std::ostream& err) {
    const std::string name = platform::printable_field(needed.opened_name);
    if (needed.expanded) {
        out << name << " has virtual fonts: listed are the fonts dvicopy replaces them by, which dvipeek opens\n";
    } else if (!needed.note.empty()) {
        err << tool_name << ": " << name << ": " << platform::printable_field(needed.note) << '\n';
    }
}

int usage_error(const command_line_read& read, std::ostream& err) {
    if (!read.error.empty()) err << tool_name << ": " << platform::printable_field(read.error) << '\n';
    err << "Try '" << tool_name << " --help' for more information.\n";
    return trouble;
}

}  // namespace

int run_fonts_tool(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const command_line_read read = read_command_line(argc, argv);
    switch (read.kind) {
        case request_kind::help: out << help_text; return all_fonts_present;
        case request_kind::version: out << version_text; return all_fonts_present;
        case request_kind::usage_error: return usage_error(read, err);
        case request_kind::run: break;
    }
    const platform::tex_drive_setting tex_drive =
        platform::read_tex_drive_setting(platform::process_environment);
    if (!tex_drive.error.empty()) {
        err << tool_name << ": " << platform::printable_field(tex_drive.error) << '\n';
        return trouble;
    }
    const fonts_request& request = read.request;
    const std::string font_dir = font_dir_for(request);
    warn_of_a_run_together_prefix(request, err);
    int status = all_fonts_present;
    platform::tex_drive tex;
    std::vector<needed_font> fonts;
    std::vector<document_fonts> documents;
    for (const std::string& dvi_name : request.dvi_files) {
        needed_fonts_read needed = read_needed_fonts(dvi_name, font_dir, request.uses, tex_drive.on ? &tex : nullptr);
        if (!needed.error.empty()) {
            err << tool_name << ": " << platform::printable_field(needed.error) << '\n';
            status = trouble;
            continue;
        }
        tell_expansion(needed, out, err);
        document_fonts& document = documents.emplace_back(document_fonts{dvi_name, {}});
        for (needed_font& font : needed.fonts) {
            document.pk_paths.push_back(font.pk_path);
            add_once(fonts, std::move(font));
        }
    }
    font_run run(request, tex, tex_drive.on, out, err);
    for (const needed_font& font : fonts) run.handle(font);
    if (status != trouble || !fonts.empty()) run.summarize();
    if (request.make_dir && status != trouble && !fonts.empty()) {
        tell_how_to_preview(request, documents, run, font_dir, out);
    }
    if (status == all_fonts_present && run.counts().missing > 0) status = fonts_missing;
    if (!out.flush()) {
        err << tool_name << ": the listing cannot be written to standard output\n";
        status = trouble;
    }
    return status;
}

}  // namespace dvipeek_fonts
