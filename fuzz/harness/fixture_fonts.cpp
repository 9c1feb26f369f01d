/*
 * Answers a request for a PK font with the bytes of a real one from the source tree. The first
 * request reads the font directories into a map from name to resolution and bytes, and later ones
 * only search it. A known name gets its nearest resolution; an unknown one gets a font picked by a
 * hash of the name, so that the same input behaves the same way again with the same set of fonts.
 */
#include "fuzz/harness/fixture_fonts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace fuzz {

namespace {

struct font_file {
    int resolution;
    std::vector<std::uint8_t> bytes;
};

// The font directories of the test fixtures and the example: the fonts the seed
// documents were made with.
constexpr const char* font_dirs[] = {"tests/fixtures/pk", "tests/fixtures/tex/fonts", "examples/fonts"};

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every "<resolution>/<name>.pk" below the directories, by name.
std::multimap<std::string, font_file> load_fonts() {
    namespace fs = std::filesystem;
    std::multimap<std::string, font_file> found;
    for (const char* dir : font_dirs) {
        const fs::path root = fs::path(DVIPEEK_SOURCE_DIR) / dir;
        std::error_code ec;
        // With the error code, a directory that is missing gives an empty range instead of an
        // exception, and the other directories are still read.
        for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".pk") continue;
            // The parent directory's name is the resolution: 300/cmr10.pk gives 300, and a name
            // that starts with no number gives 0.
            const int resolution = std::atoi(entry.path().parent_path().filename().c_str());
            found.emplace(entry.path().stem().string(), font_file{resolution, file_bytes(entry.path())});
        }
    }
    return found;
}

// Never changed once loaded, so the pointers that fixture_font returns stay valid from one input
// to the next.
const std::multimap<std::string, font_file>& fonts() {
    static const std::multimap<std::string, font_file> loaded = load_fonts();
    return loaded;
}

}  // namespace

const std::vector<std::uint8_t>* fixture_font(const std::string& dos_name) {
    const std::string suffix = ".pk";
    const std::size_t name_start = dos_name.rfind('\\');
    if (name_start == std::string::npos || dos_name.size() < suffix.size() ||
        dos_name.compare(dos_name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return nullptr;
    }
    // Steps back over the digits before the last backslash: in C:\FONTS\300\cmr10.pk it stops at
    // the backslash before 300. If there are only digits, npos plus one wraps to 0, the start of
    // the name.
    const std::size_t resolution_start = dos_name.find_last_not_of("0123456789", name_start - 1);
    const int resolution = std::atoi(dos_name.c_str() + resolution_start + 1);
    const std::string name =
        dos_name.substr(name_start + 1, dos_name.size() - suffix.size() - name_start - 1);

    const auto& all = fonts();
    if (all.empty()) return nullptr;
    auto [first, last] = all.equal_range(name);
    if (first == last) {
        // Any other name still gets a real font, the same one every time.
        std::size_t pick = 0;
        // For the name "ab" this gives 97 * 31 + 98 = 3105; among 40 fonts that picks the one at
        // index 25.
        for (const char c : name) pick = pick * 31 + static_cast<unsigned char>(c);
        first = std::next(all.begin(), static_cast<long>(pick % all.size()));
        last = std::next(first);
    }
    const font_file* best = &first->second;
    for (auto it = first; it != last; ++it) {
        // The comparison is strict, so on a tie the earlier entry stays: for 270, whichever of 240
        // and 300 comes first.
        if (std::abs(it->second.resolution - resolution) < std::abs(best->resolution - resolution)) {
            best = &it->second;
        }
    }
    return &best->bytes;
}

}  // namespace fuzz
