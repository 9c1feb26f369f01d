/*
 * Replaces a file by writing a temporary one beside it and renaming that over the name, so that a
 * reader opening the name finds the old bytes or the new ones, not a part. A failure on the way
 * removes the temporary file and reports the step with its errno. replacement_refused tries just
 * the creation, without touching the file itself.
 */
#include "platform/files/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/waiting_output.h"

namespace platform {

namespace {

constexpr int temporary_name_tries = 16;

std::string random_suffix() {
    static std::random_device source;
    const std::uint64_t bits = (std::uint64_t{source()} << 32) | source();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

// Reads errno, so it must come before any other call that could change it.
file_replacement failed(file_replacement::step_t step) { return {step, errno}; }

// A new file of a random name beside file_name, or -1 and errno; its name in temporary.
int open_temporary(int directory_fd, const std::string& file_name, std::string& temporary) {
    const std::size_t base = file_name.rfind('/') + 1;  // 0 for a name without a directory
    for (int attempt = 0; attempt < temporary_name_tries; ++attempt) {
        // The same directory keeps the rename within one file system: "out/a.txt" gives
        // "out/.a.txt." and 16 hex digits.
        temporary = file_name.substr(0, base) + "." + file_name.substr(base) + "." + random_suffix();
        const int fd = openat(directory_fd, temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // O_EXCL refuses a name already taken, even by a dangling link; only then is another name
        // worth trying.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;  // errno is EEXIST
}

}  // namespace

file_replacement replace_file(int directory_fd, const std::string& file_name,
                              const std::vector<std::uint8_t>& bytes, bool sync) {
    std::string temporary;
    const int fd = open_temporary(directory_fd, file_name, temporary);
    if (fd < 0) return failed(errno == EEXIST ? file_replacement::naming : file_replacement::creating);
    bool written = write_all(fd, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}) &&
                   (!sync || fsync(fd) == 0);
    // Saved now because close may overwrite errno.
    int write_error = errno;
    if (close(fd) != 0 && written) {
        written = false;  // a delayed write error
        write_error = errno;
    }
    file_replacement result =
        written ? file_replacement{} : file_replacement{file_replacement::writing, write_error};
    // With sync, the bytes were flushed before this point, so the name does not pass to data still
    // unwritten.
    if (written && renameat(directory_fd, temporary.c_str(), directory_fd, file_name.c_str()) != 0) {
        result = failed(file_replacement::renaming);
    }
    if (!result.ok()) unlinkat(directory_fd, temporary.c_str(), 0);
    return result;
}

int replacement_refused(int directory_fd, const std::string& file_name) {
    // A rename cannot put a file over a directory, which creating a temporary one would not
    // reveal. A symbolic link is not followed, since the rename would replace the link itself.
    struct stat there {};
    if (fstatat(directory_fd, file_name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(there.st_mode)) {
        return EISDIR;
    }
    std::string temporary;
    const int fd = open_temporary(directory_fd, file_name, temporary);
    if (fd < 0) return errno;
    close(fd);
    unlinkat(directory_fd, temporary.c_str(), 0);
    return 0;
}

}  // namespace platform
