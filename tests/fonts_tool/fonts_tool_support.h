// What the tests of dvipeek-fonts share: files of the source tree, the program run as a
// process, and whether a TeX installation is there to make fonts with.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/image_files.h"
#include "support/processes.h"

namespace test_support {

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Runs build/dvipeek-fonts in the source tree, with the process's environment less FONTDIR
// and the DVIPEEK_ settings, plus `env`.
process_run run_fonts_binary(const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env = {});

// mktexpk and kpsewhich are on PATH and run.
bool tex_installed();

}  // namespace test_support
