/*
 * Writes bytes to disk as test input, starts the built dvipeek-fonts from the root of the source
 * tree, and tries two TeX tools in a scratch directory.
 */
#include "fonts_tool/fonts_tool_support.h"

#include <fstream>

namespace test_support {

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a program is run on it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

process_run run_fonts_binary(const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env) {
    std::vector<std::string> argv = {DVIPEEK_FONTS_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, source_path(""), test_environment(env));
}

bool tex_installed() {
    const scratch_directory work;
    for (const char* tool : {"mktexpk", "kpsewhich"}) {
        const process_run run = run_process({tool, "--version"}, work.path());
        if (!run.started || run.status != 0) return false;
    }
    return true;
}

}  // namespace test_support
