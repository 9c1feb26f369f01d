/*
 * Decides whether a document can be served as it is or must first go through dvicopy, and keeps
 * the latest result for reuse. serve reads the fonts from the postamble and asks the TeX drive
 * about them; only when one is virtual does it read the whole document and call expanded, which
 * either answers from the remembered pair of input and result or runs expand_virtual_fonts. That
 * function writes the bytes to a private directory, runs the tool on them and accepts its output
 * only if a postamble can be read from it. When expansion yields nothing, the original stream is
 * served instead.
 */
#include "platform/files/virtual_fonts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/files/postamble_fonts.h"
#include "platform/waiting_output.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr const char* dvicopy = "dvicopy";

// A directory only this process's user can enter, removed with what it holds.
class private_directory {
public:
    // On failure path_ stays empty, which callers must test before use. mkdtemp replaces the X's
    // in pattern itself, so pattern holds the real name afterwards, and the directory it makes has
    // mode 0700.
    private_directory() {
        std::error_code error;
        const fs::path temporary = fs::absolute(fs::temp_directory_path(error), error);
        if (error) return;
        std::string pattern = (temporary / "dvipeek-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~private_directory() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    private_directory(const private_directory&) = delete;
    private_directory& operator=(const private_directory&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A new file, never one planted there; errno's value on failure, else 0.
int write_new_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // O_EXCL makes the open fail if the name exists already, even as a symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    const bool written = write_all(fd, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    // The write's errno is saved before close can overwrite it. A failing close is reported only
    // when the write succeeded, so the first error wins.
    const int error = written ? 0 : errno;
    return ::close(fd) != 0 && error == 0 ? errno : error;
}

// dvicopy's own account of a failure: its last line that is neither indented (advice on
// the tool to diagnose with) nor in parentheses (its farewell).
std::string reason_in(const std::string& messages) {
    std::istringstream lines(messages);
    std::string line, reason;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.front() != ' ' && line.front() != '(') reason = line;
    }
    return reason;
}

// Meant for a run that was not broken off and did not succeed. The failed start is handled first
// because such a run has no exit status, only start_error. A status of 137 is reported as signal
// 9, undoing the 128 that run_tool added.
std::string failure_of(const tool_run& run) {
    if (run.how == tool_run::outcome::not_started) {
        return std::string("dvicopy cannot be run: ") + std::strerror(run.start_error);
    }
    if (run.status > 128) return "dvicopy was ended by signal " + std::to_string(run.status - 128);
    const std::string reason = reason_in(run.err);
    const std::string status = "dvicopy failed (status " + std::to_string(run.status) + ")";
    return reason.empty() ? status : status + ": " + reason;
}

// Starts at 0 wherever earlier reading left the stream, and rewinds at the end because serve may
// still hand out this same stream if the expansion fails.
std::vector<std::uint8_t> all_bytes(stream& in) {
    std::vector<std::uint8_t> bytes;
    in.seek_set(0);
    for (int byte; (byte = in.get()) >= 0;) bytes.push_back(static_cast<std::uint8_t>(byte));
    in.seek_set(0);
    return bytes;
}

bool defines_virtual_font(const std::vector<defined_font>& fonts, tex_drive& tex) {
    return std::any_of(fonts.begin(), fonts.end(), [&](const defined_font& f) { return tex.is_virtual_font(f.name); });
}

}  // namespace

expanded_document expand_virtual_fonts(const std::vector<std::uint8_t>& document,
                                       const std::function<void()>& while_waiting) {
    expanded_document expanded;
    // Lives until the function returns, so the copy is there while dvicopy runs and is removed on
    // every way out.
    const private_directory directory;
    if (directory.path().empty()) {
        expanded.failure = "no temporary directory for dvicopy's copy of the document";
        return expanded;
    }
    // A name of our own making: never one dvicopy could take for an option, and with the
    // suffix it would otherwise add.
    const std::string copy = directory.path() + "/document.dvi";
    if (const int error = write_new_file(copy, document); error != 0) {
        expanded.failure = "the document cannot be copied for dvicopy: " + std::string(std::strerror(error));
        return expanded;
    }
    tool_run run = run_tool({dvicopy, copy}, while_waiting);
    expanded.broken_off = run.how == tool_run::outcome::broken_off;
    if (run.how == tool_run::outcome::ended && run.status == 0) {
        // An exit status of 0 is not enough: the output must also have a readable postamble before
        // it is moved into the result. Until then bytes stays empty, which serve takes as a failed
        // expansion.
        auto output = memory_stream(run.out);
        if (postamble_fonts(*output)) {
            expanded.bytes = std::move(run.out);
        } else {
            expanded.failure = "dvicopy wrote no whole DVI file";
        }
    } else if (!expanded.broken_off) {
        expanded.failure = failure_of(run);
    }
    return expanded;
}

// A null document gives an empty result. Without a readable postamble the font count stays 0 and
// the document passes through unexpanded.
served_document document_server::serve(std::unique_ptr<stream> document, tex_drive& tex,
                                       const std::function<void()>& expanding) {
    served_document served;
    if (!document) return served;
    const auto fonts = postamble_fonts(*document);
    if (fonts) served.fonts = different_fonts(*fonts);
    if (!fonts || !defines_virtual_font(*fonts, tex)) {
        served.document = std::move(document);
        return served;
    }
    std::vector<std::uint8_t> bytes = all_bytes(*document);
    // The reference points into last_expanded_ and holds only until the next call of expanded
    // replaces it.
    const expanded_document& result = expanded(std::move(bytes), tex, expanding);
    served.broken_off = result.broken_off;
    // A break leaves the note empty and sets only broken_off, so the two cases can be told apart.
    if (result.bytes.empty()) {
        served.note = result.broken_off ? "" : "virtual fonts not expanded: " + result.failure;
        served.document = std::move(document);
        return served;
    }
    served.document = memory_stream(result.bytes);
    served.expanded = true;
    // The count taken from the original included its virtual fonts; it is replaced by that of the
    // expanded document now served.
    if (const auto flat_fonts = postamble_fonts(*served.document)) served.fonts = different_fonts(*flat_fonts);
    return served;
}

const expanded_document& document_server::expanded(std::vector<std::uint8_t> bytes, tex_drive& tex,
                                                   const std::function<void()>& expanding) {
    // The whole contents are compared, so a rewritten but identical file does not run dvicopy
    // again. A remembered failure counts as known too and is returned as it was; a run that was
    // broken off does not, and is tried again.
    const bool known = last_expanded_ && !last_expanded_->broken_off && bytes == last_document_;
    if (!known) {
        if (expanding) expanding();
        // The bytes must be expanded before the next line moves them away. Setting the result
        // first also keeps the remembered pair matched if the expansion throws, as neither member
        // has changed by then.
        last_expanded_ = expand_virtual_fonts(bytes, tex.while_making());
        last_document_ = std::move(bytes);
    }
    return *last_expanded_;
}

}  // namespace platform
