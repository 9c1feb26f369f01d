#include "platform/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/machine.h"

namespace platform {

int stream::underflow() {
    break_point();  // a scan through a long file takes a break between windows
    const std::int64_t at = window_start_ + (next_ - window_);
    if (!load(at)) {
        window_ = next_ = end_ = nullptr;
        window_start_ = at;
        return -1;
    }
    return next_ < end_ ? *next_++ : -1;
}

void stream::move_to(std::int64_t position) {
    if (window_ != nullptr && position >= window_start_ && position <= window_start_ + (end_ - window_)) {
        next_ = window_ + (position - window_start_);
        return;
    }
    window_ = next_ = end_ = nullptr;
    window_start_ = position;
}

namespace {

class memory_source final : public stream {
public:
    explicit memory_source(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

protected:
    bool load(std::int64_t at) override {
        const auto length = static_cast<std::int64_t>(bytes_.size());
        if (at < 0 || at >= length) return false;
        set_window(bytes_.data(), bytes_.data() + length, 0, at);
        return true;
    }
    std::int64_t size() override { return static_cast<std::int64_t>(bytes_.size()); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads a window of at most 16 KB at a time, held in a buffer no larger than the file:
// a font's PK file is mostly a few kilobytes, and up to twenty are open at once.
class file_source final : public stream {
public:
    file_source(int fd, std::int64_t length)
        : fd_(fd),
          capacity_(static_cast<std::size_t>(std::clamp<std::int64_t>(length, 1, max_window))),
          buffer_(std::make_unique<std::uint8_t[]>(capacity_)) {}
    ~file_source() override { ::close(fd_); }

protected:
    bool load(std::int64_t at) override {
        if (at < 0) return false;
        ssize_t got;
        do {
            got = ::pread(fd_, buffer_.get(), capacity_, at);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) return false;
        set_window(buffer_.get(), buffer_.get() + got, at, at);
        return true;
    }
    std::int64_t size() override {
        struct stat info {};
        return ::fstat(fd_, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
    }

private:
    static constexpr std::int64_t max_window = 16384;
    int fd_;
    std::size_t capacity_;
    std::unique_ptr<std::uint8_t[]> buffer_;
};

}  // namespace

std::unique_ptr<stream> memory_stream(std::vector<std::uint8_t> bytes) {
    return std::make_unique<memory_source>(std::move(bytes));
}

std::unique_ptr<stream> open_host_file(const std::string& host_path) {
    // Without blocking, so that a FIFO or a device cannot hold the open for ever; only a
    // regular file is kept, and reading a regular file never blocks.
    const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    return fd < 0 ? nullptr : host_file_stream(fd);
}

std::unique_ptr<stream> host_file_stream(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<file_source>(fd, static_cast<std::int64_t>(info.st_size));
}

}  // namespace platform
