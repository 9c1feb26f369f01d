// Read-only byte streams: a window of bytes read through an inline get(), refilled by the
// source behind it (a host file, or memory for tests and fuzzing).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class stream {
public:
    virtual ~stream() = default;
    stream() = default;
    stream(const stream&) = delete;
    stream& operator=(const stream&) = delete;

    // The next byte, 0 to 255, or -1 at the end of the file (and before its start).
    int get() { return next_ < end_ ? *next_++ : underflow(); }

    std::int32_t tell() const { return static_cast<std::int32_t>(window_start_ + (next_ - window_)); }
    void seek_set(std::int32_t offset) { move_to(offset); }
    void seek_cur(std::int32_t offset) { move_to(std::int64_t{tell()} + offset); }
    void seek_end(std::int32_t offset) { move_to(size() + offset); }
    // The length of the file, which can pass the 32 bits of tell().
    std::int64_t length() { return size(); }

protected:
    // Makes bytes from position `at` on available through set_window; false when there
    // are none (outside the file).
    virtual bool load(std::int64_t at) = 0;
    virtual std::int64_t size() = 0;

    void set_window(const std::uint8_t* begin, const std::uint8_t* end, std::int64_t start, std::int64_t at) {
        window_ = begin;
        end_ = end;
        window_start_ = start;
        next_ = begin + (at - start);
    }

private:
    int underflow();
    void move_to(std::int64_t position);

    const std::uint8_t* window_ = nullptr;
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::int64_t window_start_ = 0;
};

// A stream over bytes held in memory.
std::unique_ptr<stream> memory_stream(std::vector<std::uint8_t> bytes);
// A stream over a host file; none when it cannot be opened for reading or is no regular
// file (a directory, a FIFO, a device).
std::unique_ptr<stream> open_host_file(const std::string& host_path);
// A stream over an open host file, which the stream closes; none, and the file closed, when
// it is no regular file.
std::unique_ptr<stream> host_file_stream(int fd);

}  // namespace platform
