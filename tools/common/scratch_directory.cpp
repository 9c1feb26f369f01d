/*
 * Makes a uniquely named directory with mkdtemp and keeps its path only on success, so an empty
 * path_ tells made() and the destructor that there is nothing to use or remove.
 */
#include "common/scratch_directory.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace tooling {

scratch_directory::scratch_directory() {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) return;
    std::string pattern = (temporary / "dvipeek-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

scratch_directory::~scratch_directory() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace tooling
