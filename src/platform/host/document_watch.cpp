#include "platform/host/document_watch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/machine.h"

namespace platform {

namespace {

constexpr std::uint8_t post_post = 249;
constexpr std::uint8_t dvi_id = 2;
constexpr std::uint8_t trailer_byte = 223;
constexpr std::size_t fewest_trailer_bytes = 4;
constexpr std::size_t pointer_bytes = 4;
// How long the first copy waits between two looks at a file that will not keep still.
constexpr long settling_look_ns = 5'000'000;

file_signature signature_of(const struct stat& info) {
    return {info.st_dev, info.st_ino, static_cast<std::int64_t>(info.st_size),
            std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::optional<file_signature> signature_of(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return signature_of(info);
}

// All `length` bytes at `at`, or none.
bool read_at(int fd, std::uint8_t* into, std::size_t length, std::int64_t at) {
    while (length > 0) {
        const ssize_t got = ::pread(fd, into, length, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        length -= static_cast<std::size_t>(got);
        at += got;
    }
    return true;
}

bool write_at(int fd, const std::uint8_t* from, std::size_t length, std::int64_t at) {
    while (length > 0) {
        const ssize_t put = ::pwrite(fd, from, length, at);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        from += put;
        length -= static_cast<std::size_t>(put);
        at += put;
    }
    return true;
}

// Where the bytes of the file go on from `at`: past a hole, which reads as zeros and
// need not be copied; the end when only a hole is left.
std::int64_t next_data(int fd, std::int64_t at, std::int64_t size) {
    const off_t data = ::lseek(fd, at, SEEK_DATA);
    if (data >= 0) return std::min<std::int64_t>(data, size);
    return errno == ENXIO ? size : at;  // no data left; or the host cannot tell
}

// The file's last bytes as far back as has_whole_trailer looks: its bytes 223 (at most as
// many as it needs) and the six before them.
std::optional<std::vector<std::uint8_t>> trailer_of(int fd, std::int64_t size) {
    std::uint8_t block[4096];
    std::int64_t end = size;  // the bytes 223 run from end to size
    for (;;) {
        const std::int64_t start = std::max<std::int64_t>(0, end - std::int64_t{sizeof block});
        const auto length = static_cast<std::size_t>(end - start);
        if (!read_at(fd, block, length, start)) return std::nullopt;
        std::size_t kept = length;
        while (kept > 0 && block[kept - 1] == trailer_byte) --kept;
        end = start + static_cast<std::int64_t>(kept);
        if (kept > 0 || start == 0) break;
        break_point();  // a file of nothing but 223 is read back to its start
    }
    const std::int64_t before = std::max<std::int64_t>(0, end - std::int64_t{pointer_bytes + 2});
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(end - before));
    if (!read_at(fd, tail.data(), tail.size(), before)) return std::nullopt;
    tail.insert(tail.end(),
                static_cast<std::size_t>(std::min<std::int64_t>(size - end, fewest_trailer_bytes)),
                trailer_byte);
    return tail;
}

std::string directory_of(const std::string& path) {
    const std::filesystem::path whole(path);
    return whole.has_parent_path() ? whole.parent_path().string() : ".";
}

void sleep_ns(long ns) {
    timespec pause{0, ns};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {}
}

}  // namespace

descriptor& descriptor::operator=(descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

descriptor::~descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

bool has_whole_trailer(const std::vector<std::uint8_t>& bytes) {
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == trailer_byte) --end;
    if (bytes.size() - end < fewest_trailer_bytes || end < pointer_bytes + 2) return false;
    return bytes[end - 1] == dvi_id && bytes[end - 2 - pointer_bytes] == post_post;
}

std::int64_t realtime_now_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void document_watch::break_point_between_blocks() { break_point(); }

document_watch::document_watch(std::string scratch_directory, std::function<void()> between_blocks)
    : scratch_directory_(std::move(scratch_directory)), between_blocks_(std::move(between_blocks)) {}

document_watch::~document_watch() = default;

// A file of no name, which goes when it is closed: beside the document, where there is room
// for it as there was for the document; else in the scratch directory, named there for a
// moment where the host cannot make one without a name.
bool document_watch::make_scratch(descriptor& scratch) const {
    if (scratch) return ::ftruncate(scratch.get(), 0) == 0;
    for (const std::string& directory : {directory_of(path_), scratch_directory_}) {
        scratch = descriptor(::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (scratch) return true;
    }
    std::string name = scratch_directory_ + "/dvipeek-XXXXXX";
    scratch = descriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (scratch) ::unlink(name.c_str());
    return static_cast<bool>(scratch);
}

document_watch::opened document_watch::open_watched(const std::string& path) {
    opened file{descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)), {}};
    const auto signature = file.fd ? signature_of(file.fd.get()) : std::nullopt;
    if (!signature) return {};
    file.signature = *signature;
    return file;
}

// A block at a time, each followed by between_blocks, the file's holes left as holes; broken
// off when the file changes under the copy or another is put in its place. A file too long
// to copy is taken as it is.
document_watch::copy_outcome document_watch::copy_file(opened from, copy& into) {
    into.signature = from.signature;
    const std::int64_t size = from.signature.size;
    if (size > largest_copy) {
        into.bytes = std::move(from.fd);
        return copy_outcome::taken;
    }
    ++copies_begun_;
    if (!make_scratch(spare_)) return copy_outcome::no_scratch;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(block_bytes));
    for (std::int64_t at = 0; at < size;) {
        at = next_data(from.fd.get(), at, size);
        const auto length = static_cast<std::size_t>(std::min(block_bytes, size - at));
        if (length > 0 && !read_at(from.fd.get(), block.data(), length, at))
            return copy_outcome::changed_meanwhile;  // cut short under the copy
        if (length > 0 && !write_at(spare_.get(), block.data(), length, at)) return copy_outcome::no_scratch;
        at += static_cast<std::int64_t>(length);
        between_blocks_();
        if (signature_of(from.fd.get()) != from.signature) return copy_outcome::changed_meanwhile;
    }
    struct stat now {};
    if (::stat(path_.c_str(), &now) != 0 || signature_of(now) != from.signature)
        return copy_outcome::changed_meanwhile;
    if (::ftruncate(spare_.get(), size) != 0) return copy_outcome::no_scratch;  // a hole at its end
    into.bytes = std::move(spare_);
    return copy_outcome::taken;
}

void document_watch::wait_longer() { still_needed_ns_ = std::min(2 * still_needed_ns_, longest_still_ns); }

void document_watch::settle(opened& file) {
    wait_longer();
    for (std::int64_t still_since = realtime_now_ns();;) {
        sleep_ns(settling_look_ns);
        between_blocks_();
        const std::int64_t now = realtime_now_ns();
        opened again = open_watched(path_);
        if (!again.fd) {
            file = {};
            return;
        }
        if (again.signature != file.signature) still_since = now;
        file = std::move(again);
        if (now - still_since >= still_needed_ns_) return;
    }
}

std::unique_ptr<stream> document_watch::open(const std::string& host_path) {
    if (host_path != path_ || !watching()) {
        path_ = host_path;
        copy first;
        for (opened file = open_watched(path_);; settle(file)) {
            if (!file.fd) {
                path_.clear();
                return nullptr;
            }
            const copy_outcome got = copy_file(std::move(file), first);
            if (got == copy_outcome::taken) break;
            if (got == copy_outcome::no_scratch) {  // no room for a copy: read as it is, unwatched
                path_.clear();
                return open_host_file(host_path);
            }
            // Changed while it was copied: again once it has been still for a while.
            file = open_watched(path_);
        }
        document_ = std::move(first);
        previous_ = {};
        taken_ = seen_ = document_.signature;
        still_needed_ns_ = still_ns;
        watch_directory();
    }
    return host_file_stream(::dup(document_.bytes.get()));
}

// The directory rather than the file: TeX may write a new file and move it over the old.
void document_watch::watch_directory() {
    notify_fd_ = descriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!notify_fd_) return;
    name_ = std::filesystem::path(path_).filename().string();
    if (::inotify_add_watch(notify_fd_.get(), directory_of(path_).c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
        notify_fd_ = descriptor();
}

bool document_watch::closed_since() {
    bool closed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = !notify_fd_ ? -1 : ::read(notify_fd_.get(), buffer, sizeof buffer);
        if (got <= 0) return closed;
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            if (event.len > 0 && name_ == name) closed = true;
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
}

bool document_watch::changed(std::int64_t now_ns) {
    if (!watching()) return false;
    const bool closed = closed_since();
    struct stat info {};
    // While TeX writes anew the file may be missing for a moment, or be something else.
    if (::stat(path_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const file_signature now_seen = signature_of(info);
    if (now_seen == taken_ || now_seen == rejected_) return false;
    if (now_seen != seen_) {
        seen_ = now_seen;
        seen_since_ns_ = now_ns;
    }
    // Closed by its writer (unless a copy was broken off lately: then the file is written
    // to all the time); or still by its own time, or, where the file's clock runs ahead,
    // by ours.
    const bool still = (closed && still_needed_ns_ == still_ns) ||
                       now_ns - now_seen.modified_ns >= still_needed_ns_ ||
                       now_ns - seen_since_ns_ >= still_needed_ns_;
    if (!still) return false;
    opened file = open_watched(path_);
    if (!file.fd || file.signature != now_seen) return false;  // written meanwhile: looked at again
    const auto trailer = trailer_of(file.fd.get(), now_seen.size);
    if (!trailer || !has_whole_trailer(*trailer)) {
        rejected_ = now_seen;  // until it changes again
        return false;
    }
    copy fresh;
    const copy_outcome got = copy_file(std::move(file), fresh);
    if (got != copy_outcome::taken) {
        // Changed meanwhile, or no room for the copy: looked at again once it has kept
        // still for longer.
        wait_longer();
        return false;
    }
    still_needed_ns_ = still_ns;
    previous_ = std::move(document_);
    document_ = std::move(fresh);
    taken_ = now_seen;
    return true;
}

void document_watch::take_back() {
    document_ = std::move(previous_);
    previous_ = {};
}

}  // namespace platform
