// The DVI file the program previews, watched while the program waits for a key. The
// program reads a copy of it, so that TeX writing the file meanwhile changes nothing under
// the page shown; a new copy is taken once the file has been written to its end and been
// still for a moment. A copy lies in a scratch file that has no name, a block at a time,
// so that it costs no memory however long the document; a copy begun again after a change
// reuses its scratch file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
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

// A file descriptor, closed with its holder.
class descriptor {
public:
    descriptor() = default;
    explicit descriptor(int fd) : fd_(fd) {}
    descriptor(descriptor&& other) noexcept : fd_(other.release()) {}
    descriptor& operator=(descriptor&& other) noexcept;
    ~descriptor();
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

class document_watch {
public:
    // How long the file must have gone unchanged before it is copied, unless its writer
    // was seen to close it. Each copy that the file's change broke off doubles it, up to
    // longest_still_ns, so that a file written to all the time is not copied over and over.
    static constexpr std::int64_t still_ns = 20'000'000;
    static constexpr std::int64_t longest_still_ns = 2'000'000'000;
    // Bytes copied between two calls of between_blocks.
    static constexpr std::int64_t block_bytes = 256 * 1024;
    // The longest file whose places a 32-bit file position can tell. A longer one is not
    // copied: the program is given the file itself, and refuses it as it would unwatched.
    static constexpr std::int64_t largest_copy = std::numeric_limits<std::int32_t>::max();

    // Scratch files go to scratch_directory; between_blocks runs between the blocks of a
    // copy (the break point, which may end the program).
    explicit document_watch(std::string scratch_directory = "/tmp",
                            std::function<void()> between_blocks = break_point_between_blocks);
    ~document_watch();
    document_watch(const document_watch&) = delete;
    document_watch& operator=(const document_watch&) = delete;

    // A stream over the document at host_path: the copy in hand when that is the file
    // watched, else a new copy of the file, which becomes the document; the file itself
    // when it is too long to copy or no scratch file can be made. None when it cannot be
    // read.
    std::unique_ptr<stream> open(const std::string& host_path);

    // Looks at the file once: true when it has changed since its copy was taken, has been
    // still for a moment (or closed by its writer) and ends with a whole trailer; a copy
    // of it is then the document's, the one before it kept until take_back or the next
    // change. A change while the copy is made breaks it off: the file is looked at again
    // later. now_ns on CLOCK_REALTIME, the clock of the file's times.
    bool changed(std::int64_t now_ns);
    // Makes the copy before the last change the document's again (the new one would not
    // preview), still counting the file as seen, so that only its next change counts.
    void take_back();

    bool watching() const { return !path_.empty(); }
    // Readable when the file's directory saw a file closed after writing or moved in, so
    // that a wait can end at once; -1 where the host tells nothing of the kind.
    int wake_fd() const { return notify_fd_.get(); }

    // Copies begun so far, those broken off among them.
    int copies_begun() const { return copies_begun_; }

private:
    static void break_point_between_blocks();

    struct copy {
        descriptor bytes;  // a scratch file, or for a file too long to copy the file itself
        file_signature signature;
    };
    struct opened {
        descriptor fd;
        file_signature signature;
    };
    enum class copy_outcome { taken, changed_meanwhile, no_scratch };

    static opened open_watched(const std::string& path);
    copy_outcome copy_file(opened from, copy& into);
    bool make_scratch(descriptor& scratch) const;
    // A copy was broken off: the file must keep still for twice as long before the next.
    void wait_longer();
    // Waits until the file has been still for longer than before; file is then as it
    // stands, or none when it went.
    void settle(opened& file);
    void watch_directory();
    // Reads the directory's events; whether the file was closed after writing, or moved
    // into place, since the last look.
    bool closed_since();

    std::string scratch_directory_;
    std::function<void()> between_blocks_;
    descriptor notify_fd_;
    std::string name_;  // the file's name in its directory, as the events give it
    std::string path_;
    copy document_, previous_;
    descriptor spare_;                // the scratch file of a copy broken off, for the next
    file_signature seen_;             // of the file as last looked at
    std::int64_t seen_since_ns_ = 0;  // when it was first looked at so
    std::int64_t still_needed_ns_ = still_ns;
    file_signature taken_;     // of the file whose copy was taken last
    file_signature rejected_;  // of the file last found without a whole trailer
    int copies_begun_ = 0;
};

std::int64_t realtime_now_ns();

}  // namespace platform
