#include "platform/files/kpathsea_search.h"

#ifdef DVIPEEK_HAVE_KPATHSEA

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include <kpathsea/proginit.h>
#include <kpathsea/progname.h>
#include <kpathsea/tex-file.h>
#include <kpathsea/tex-glyph.h>
#include <kpathsea/variable.h>

#include "platform/child_group.h"
#include "platform/waiting_output.h"

// libkpathsea keeps some of its path caches for the process's life, and kpathsea_finish
// does not free them all: the leak checker of a sanitizer build is told so.
#if defined(__SANITIZE_ADDRESS__)
#define DVIPEEK_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DVIPEEK_LEAK_CHECKED 1
#endif
#endif
#ifdef DVIPEEK_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() { return "leak:libkpathsea.so\n"; }
// Quietly: the program's standard error is its own.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace platform {

namespace {

// The name under which texmf.cnf's program-specific settings apply, and the prefix of
// the variables kpathsea gives every DVI driver (DVIPEEKFONTS, DVIPEEKMAKEPK, DVIPEEKSIZES).
constexpr const char* program_name = "dvipeek";
constexpr const char* variable_prefix = "DVIPEEK";
// The base resolution of mktexpk's own default mode (ljfour), where the installation sets
// none of its own.
constexpr unsigned default_base_dpi = 600;

// Standard error (descriptor 2) held in memory while kpathsea works: its own messages,
// and mktexpk's, which inherits the descriptor.
class captured_errors {
public:
    captured_errors() {
        std::fflush(stderr);
        memory_ = memfd_create("dvipeek-kpathsea", MFD_CLOEXEC);
        if (memory_ < 0) return;
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0 && dup2(memory_, STDERR_FILENO) < 0) {
            close(saved_);
            saved_ = -1;
        }
    }
    ~captured_errors() {
        restore();
        if (memory_ >= 0) close(memory_);
    }
    captured_errors(const captured_errors&) = delete;
    captured_errors& operator=(const captured_errors&) = delete;

    // Without a place for the messages kpathsea must not run: they would reach the
    // program's own standard error.
    bool ready() const { return saved_ >= 0; }

    std::string text() {
        restore();
        std::string text;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t got = pread(memory_, buffer, sizeof buffer, at);
            if (got <= 0) break;
            text.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
        return text;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    int memory_ = -1;
    int saved_ = -1;
};

// kpathsea finds texmf.cnf from the program's own location and ends the process when it
// cannot tell it, so it gets the file's real path.
std::optional<std::string> executable_path() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::nullopt;
    return std::string(path, static_cast<std::size_t>(length));
}

kpse_file_format_type format_of(tex_file_kind kind) {
    switch (kind) {
        case tex_file_kind::metafont_source: return kpse_mf_format;
        case tex_file_kind::tfm: return kpse_tfm_format;
        case tex_file_kind::font_map: return kpse_fontmap_format;
        case tex_file_kind::encoding: return kpse_enc_format;
        case tex_file_kind::type1: return kpse_type1_format;
        case tex_file_kind::truetype: return kpse_truetype_format;
        case tex_file_kind::opentype: return kpse_opentype_format;
    }
    return kpse_tfm_format;
}

std::optional<std::string> variable(kpathsea kpse, const char* name) {
    char* value = kpathsea_var_value(kpse, name);
    if (value == nullptr) return std::nullopt;
    std::string text = value;
    std::free(value);
    if (text.empty()) return std::nullopt;
    return text;
}

// The PK file of the font at the resolution, at that resolution only (a file of a
// fallback size is no answer); made by mktexpk when `make` allows it.
std::optional<std::string> glyph_file(kpathsea kpse, const std::string& font_name, int dpi, bool make) {
    kpse_format_info_type& pk = kpse->format_info[kpse_pk_format];
    const boolean makes = pk.program_enabled_p;
    if (!make) pk.program_enabled_p = 0;
    kpse_glyph_file_type glyph{};
    char* found =
        kpathsea_find_glyph(kpse, font_name.c_str(), static_cast<unsigned>(dpi), kpse_pk_format, &glyph);
    pk.program_enabled_p = makes;
    const bool other_size =
        glyph.source == kpse_glyph_source_fallback_res || glyph.source == kpse_glyph_source_fallback;
    std::optional<std::string> path;
    if (found != nullptr && !other_size) path = found;
    std::free(found);
    return path;
}

}  // namespace

struct kpathsea_search::session {
    kpathsea kpse = nullptr;

    session() {
        const auto program = executable_path();
        if (!program) return;
        // No missfont.log in the current directory: the previewer writes no files.
        setenv("MISSFONT_LOG", "0", 1);
        kpse = kpathsea_new();
        kpathsea_set_program_name(kpse, program->c_str(), program_name);
        // The installation's mode and base resolution where it sets them; otherwise
        // mktexpk chooses the mode ("/" asks it to) for the default base resolution.
        const auto mode = variable(kpse, "MAKETEX_MODE");
        const auto base_dpi = variable(kpse, "MAKETEX_BASE_DPI");
        const unsigned dpi =
            base_dpi ? static_cast<unsigned>(std::strtoul(base_dpi->c_str(), nullptr, 10)) : 0;
        kpathsea_init_prog(kpse, variable_prefix, dpi > 0 ? dpi : default_base_dpi,
                           mode ? mode->c_str() : nullptr, nullptr);
        // On, unless texmf.cnf or the environment (MKTEXPK) turns font making off.
        kpathsea_set_program_enabled(kpse, kpse_pk_format, 1, kpse_src_compile);
        kpathsea_init_format(kpse, kpse_pk_format);
        kpse->make_tex_discard_errors = 0;  // mktexpk's messages come to the capture
    }
    ~session() {
        if (kpse != nullptr) kpathsea_finish(kpse);
    }
    session(const session&) = delete;
    session& operator=(const session&) = delete;
};

bool kpathsea_search::built_in() { return true; }

kpathsea_search::kpathsea_search() = default;
kpathsea_search::~kpathsea_search() = default;

kpathsea_search::session& kpathsea_search::opened() {
    if (!session_) session_ = std::make_unique<session>();
    return *session_;
}

kpathsea_answer kpathsea_search::find_pk(const std::string& font_name, int dpi, bool make) {
    captured_errors errors;
    if (!errors.ready()) return {std::nullopt, "no descriptor left to collect kpathsea's messages"};
    const kpathsea kpse = opened().kpse;
    if (kpse == nullptr) return {std::nullopt, "the program's own file cannot be found for kpathsea"};
    kpathsea_answer answer;
    if (make) {
        // kpathsea waits for mktexpk and does not heed a break: the search that may make
        // the font runs in a child, whose process group a break ends with mktexpk in it.
        const child_group_run run = run_child_group(
            [&] {
                if (const auto path = glyph_file(kpse, font_name, dpi, true)) write_all(STDOUT_FILENO, *path);
            },
            while_making_);
        if (!run.broken && WIFEXITED(run.status) && !run.output.empty()) answer.path = run.output;
    } else {
        answer.path = glyph_file(kpse, font_name, dpi, false);
    }
    answer.messages = errors.text();
    return answer;
}

bool kpathsea_search::has_virtual_font(const std::string& font_name) {
    captured_errors errors;
    const kpathsea kpse = errors.ready() ? opened().kpse : nullptr;
    if (kpse == nullptr) return false;
    char* found = kpathsea_find_file(kpse, font_name.c_str(), kpse_vf_format, 0);
    const bool has = found != nullptr;
    std::free(found);
    return has;
}

std::optional<std::string> kpathsea_search::find_file(const std::string& name, tex_file_kind kind) {
    captured_errors errors;
    const kpathsea kpse = errors.ready() ? opened().kpse : nullptr;
    if (kpse == nullptr) return std::nullopt;
    char* found = kpathsea_find_file(kpse, name.c_str(), format_of(kind), 0);
    if (found == nullptr) return std::nullopt;
    std::string path = found;
    std::free(found);
    return path;
}

bool kpathsea_search::makes_fonts() {
    captured_errors errors;
    const kpathsea kpse = errors.ready() ? opened().kpse : nullptr;
    return kpse != nullptr && kpse->format_info[kpse_pk_format].program_enabled_p;
}

}  // namespace platform

#else

namespace platform {

struct kpathsea_search::session {};

bool kpathsea_search::built_in() { return false; }

kpathsea_search::kpathsea_search() = default;
kpathsea_search::~kpathsea_search() = default;

kpathsea_answer kpathsea_search::find_pk(const std::string&, int, bool) {
    return {std::nullopt, "this dvipeek was built without kpathsea"};
}

bool kpathsea_search::has_virtual_font(const std::string&) { return false; }

std::optional<std::string> kpathsea_search::find_file(const std::string&, tex_file_kind) {
    return std::nullopt;
}

bool kpathsea_search::makes_fonts() { return false; }

}  // namespace platform

#endif
