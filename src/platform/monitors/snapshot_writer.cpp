#include "platform/monitors/snapshot_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/monitors/png_encode.h"
#include "platform/monitors/snapshot_encode.h"

namespace platform {

namespace {

std::string cannot_write(const std::string& name, int error) {
    return "cannot write snapshot " + name + ": " + std::strerror(error);
}

std::string write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return cannot_write(name, errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int write_error = errno;
    if (std::fclose(file) != 0 || !written) return cannot_write(name, written ? errno : write_error);
    return {};
}

}  // namespace

std::string snapshot_writer::check_first_file() const {
    const std::string name = pattern_.name_for(1);
    const int created = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created >= 0) {
        close(created);
        unlink(name.c_str());
        return {};
    }
    if (errno != EEXIST) return cannot_write(name, errno);
    const int existing = open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (existing < 0) return cannot_write(name, errno);
    close(existing);
    return {};
}

std::string snapshot_writer::write(const picture& shown) {
    const std::vector<std::uint8_t> bytes =
        pattern_.format == snapshot_format::png ? encode_png(shown) : encode_pbm(shown);
    const std::string name = pattern_.name_for(next_);
    if (bytes.empty()) return "cannot encode snapshot " + name;
    ++next_;
    return write_file(name, bytes);
}

}  // namespace platform
