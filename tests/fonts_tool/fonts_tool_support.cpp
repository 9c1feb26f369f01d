#include "fonts_tool/fonts_tool_support.h"

#include <fstream>
#include <iterator>

#include "e2e/process.h"

extern char** environ;

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> environment_with(const std::map<std::string, std::string>& env) {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "FONTDIR" && name.rfind("DVIPEEK_", 0) != 0 && env.count(name) == 0) {
            environment.push_back(entry);
        }
    }
    for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
    return environment;
}

tool_run run_fonts_binary(const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env) {
    std::vector<std::string> argv = {DVIPEEK_FONTS_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_tool(argv, source_path(""), environment_with(env));
}

bool tex_installed() {
    const work_directory work;
    for (const char* tool : {"mktexpk", "kpsewhich"}) {
        const tool_run run = run_tool({tool, "--version"}, work.path());
        if (!run.started || run.status != 0) return false;
    }
    return true;
}
