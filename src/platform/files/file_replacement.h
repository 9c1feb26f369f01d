// A file written whole or not at all: through a new file of a random name beside it,
// created only where no file of that name is and never through a link, then renamed over
// the name. A failure leaves no half-written file where a reader would open it, and
// whatever was planted at the name (a link to another file) is replaced, not written
// through. The file gets the permissions the umask leaves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct file_replacement {
    // The step that failed; errno's value then.
    enum step_t { done, naming, creating, writing, renaming } step = done;
    int error = 0;
    bool ok() const { return step == done; }
};

// file_name (which may lead through directories) from the directory open at directory_fd,
// or AT_FDCWD; synced to the disk before the rename when asked.
file_replacement replace_file(int directory_fd, const std::string& file_name,
                              const std::vector<std::uint8_t>& bytes, bool sync);

// Why replace_file could not put a file there, as an errno value, or 0: it tries making
// the new file (and removes it), and refuses a directory in the name's place (EISDIR), as
// the rename would.
int replacement_refused(int directory_fd, const std::string& file_name);

}  // namespace platform
