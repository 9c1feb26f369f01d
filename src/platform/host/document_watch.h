// The DVI file the program previews, watched while the program waits for a key. The
// program reads a copy of it held in memory, so that TeX writing the file meanwhile
// changes nothing under the page shown; a new copy is taken once the file has been
// written to its end.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/stream.h"

namespace platform {

// What a stat of the file tells of its contents without reading them.
struct file_signature {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modified_ns = 0;
    bool operator==(const file_signature&) const = default;
};

// Whether the bytes end as TeX ends a DVI file: post_post, the postamble's position, the
// DVI id and four or more bytes 223. Whether the rest parses is the program's to find.
bool has_whole_trailer(const std::vector<std::uint8_t>& bytes);

class document_watch {
public:
    // How long the file must have gone unchanged before it is read, unless its writer was
    // seen to close it.
    static constexpr std::int64_t still_ns = 20'000'000;

    document_watch() = default;
    ~document_watch();
    document_watch(const document_watch&) = delete;
    document_watch& operator=(const document_watch&) = delete;

    // A stream over the document at host_path: the copy in hand when that is the file
    // watched, else a new copy of the file, which becomes the document. None when it
    // cannot be read.
    std::unique_ptr<stream> open(const std::string& host_path);

    // Looks at the file once: true when it has changed since its copy was taken, has been
    // still for a moment (or closed by its writer) and ends with a whole trailer; a copy
    // of it is then the document's,
    // the one before it kept until take_back or the next change. now_ns on CLOCK_REALTIME,
    // the clock of the file's times.
    bool changed(std::int64_t now_ns);
    // Makes the copy before the last change the document's again (the new one would not
    // preview), still counting the file as seen, so that only its next change counts.
    void take_back();

    bool watching() const { return !path_.empty(); }
    // Readable when the file's directory saw a file closed after writing or moved in, so
    // that a wait can end at once; -1 where the host tells nothing of the kind.
    int wake_fd() const { return notify_fd_; }

private:
    void watch_directory();
    // Reads the directory's events; whether the file was closed after writing, or moved
    // into place, since the last look.
    bool closed_since();

    int notify_fd_ = -1;
    std::string name_;  // the file's name in its directory, as the events give it
    std::string path_;
    std::vector<std::uint8_t> bytes_, previous_;
    file_signature seen_;             // of the file as last looked at
    std::int64_t seen_since_ns_ = 0;  // when it was first looked at so
    file_signature taken_;            // of the file whose bytes were taken last
    file_signature rejected_;         // of the file last found without a whole trailer
};

std::int64_t realtime_now_ns();

}  // namespace platform
