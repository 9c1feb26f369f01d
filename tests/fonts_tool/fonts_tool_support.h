// What the tests of dvipeek-fonts share: files of the source tree, the program run as a
// process, and whether a TeX installation is there to make fonts with.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dvipeek-fonts/external_tool.h"

std::vector<std::uint8_t> file_bytes(const std::string& path);
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Runs build/dvipeek-fonts in the source tree, with the process's environment less FONTDIR
// and the DVIPEEK_ settings, plus `env`.
tool_run run_fonts_binary(const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env = {});

// An environment for a TeX tool: the process's own with `env` in place.
std::vector<std::string> environment_with(const std::map<std::string, std::string>& env);

// mktexpk and kpsewhich are on PATH and run.
bool tex_installed();
