#include "platform/host/document_watch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace platform {

namespace {

constexpr std::uint8_t post_post = 249;
constexpr std::uint8_t dvi_id = 2;
constexpr std::uint8_t trailer_byte = 223;
constexpr std::size_t fewest_trailer_bytes = 4;
constexpr std::size_t pointer_bytes = 4;

file_signature signature_of(const struct stat& info) {
    return {info.st_dev, info.st_ino, static_cast<std::int64_t>(info.st_size),
            std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

struct file_copy {
    std::vector<std::uint8_t> bytes;
    file_signature signature;  // of the file before and after the bytes were read
};

// The whole of a regular file, opened without blocking as every host file is; none when
// it cannot be read or changed while it was.
std::optional<file_copy> copy_of(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<file_copy> copy;
    struct stat before {
    }, after{};
    if (::fstat(fd, &before) == 0 && S_ISREG(before.st_mode)) {
        copy.emplace();
        std::uint8_t chunk[65536];
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                if (got < 0) copy.reset();
                break;
            }
            copy->bytes.insert(copy->bytes.end(), chunk, chunk + got);
        }
        if (copy && (::fstat(fd, &after) != 0 || signature_of(after) != signature_of(before))) copy.reset();
        if (copy) copy->signature = signature_of(before);
    }
    ::close(fd);
    return copy;
}

}  // namespace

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

document_watch::~document_watch() {
    if (notify_fd_ >= 0) ::close(notify_fd_);
}

std::unique_ptr<stream> document_watch::open(const std::string& host_path) {
    if (host_path != path_ || !watching()) {
        auto copy = copy_of(host_path);
        if (!copy) return nullptr;
        path_ = host_path;
        bytes_ = std::move(copy->bytes);
        previous_.clear();
        taken_ = seen_ = copy->signature;
        watch_directory();
    }
    return memory_stream(bytes_);
}

// The directory rather than the file: TeX may write a new file and move it over the old.
void document_watch::watch_directory() {
    if (notify_fd_ >= 0) ::close(notify_fd_);
    notify_fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify_fd_ < 0) return;
    const std::filesystem::path path(path_);
    name_ = path.filename().string();
    const std::string directory = path.has_parent_path() ? path.parent_path().string() : ".";
    if (::inotify_add_watch(notify_fd_, directory.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        ::close(notify_fd_);
        notify_fd_ = -1;
    }
}

bool document_watch::closed_since() {
    bool closed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = notify_fd_ < 0 ? -1 : ::read(notify_fd_, buffer, sizeof buffer);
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
    // Closed by its writer; or still by its own time, or, where the file's clock runs
    // ahead, by ours.
    const bool still =
        closed || now_ns - now_seen.modified_ns >= still_ns || now_ns - seen_since_ns_ >= still_ns;
    if (!still) return false;
    auto copy = copy_of(path_);
    if (!copy || copy->signature != now_seen) return false;  // written meanwhile: looked at again
    if (!has_whole_trailer(copy->bytes)) {
        rejected_ = now_seen;  // until it changes again
        return false;
    }
    previous_ = std::move(bytes_);
    bytes_ = std::move(copy->bytes);
    taken_ = now_seen;
    return true;
}

void document_watch::take_back() {
    bytes_ = std::move(previous_);
    previous_.clear();
}

}  // namespace platform
