#include "platform/monitors/snapshot_writer.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/files/file_replacement.h"
#include "platform/monitors/png_encode.h"
#include "platform/monitors/snapshot_encode.h"

namespace platform {

namespace {

std::string cannot_write(const std::string& name, int error) {
    return "cannot write snapshot " + name + ": " + std::strerror(error);
}

// Through a fresh file beside it: a full disk leaves no half picture, and a link planted
// at the name is replaced, not written through.
std::string write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const file_replacement replaced = replace_file(AT_FDCWD, name, bytes, false);
    return replaced.ok() ? std::string() : cannot_write(name, replaced.error);
}

}  // namespace

// What write would meet, tried before any picture: a directory that takes a new file, and
// no directory in the name's place.
std::string snapshot_writer::check_first_file() const {
    const std::string name = pattern_.name_for(1);
    const int error = replacement_refused(AT_FDCWD, name);
    return error == 0 ? std::string() : cannot_write(name, error);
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
