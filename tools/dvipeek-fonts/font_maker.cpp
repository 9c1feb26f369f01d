#include "dvipeek-fonts/font_maker.h"

#include <filesystem>
#include <sstream>

#include "common/process_runner.h"
#include "common/scratch_directory.h"

namespace fs = std::filesystem;

namespace dvipeek_fonts {

namespace {

// The mode and base resolution that mktexpk makes every resolution from.
constexpr const char* metafont_mode = "ljfour";
constexpr int base_dpi = 600;

std::string last_line(const std::string& text) {
    std::istringstream lines(text);
    std::string line, last;
    while (std::getline(lines, line)) {
        if (!line.empty()) last = line;
    }
    return last;
}

// mktexpk's own account of a failure: its first line naming itself, else its last line.
std::string mktexpk_complaint(const std::string& err) {
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("mktexpk: ", 0) == 0) return line;
    }
    return last_line(err);
}

bool is_file(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

std::string found_by_kpsewhich(const needed_font& font, const std::string& work) {
    const std::string file = font.font_name + "." + std::to_string(font.resolution) + "pk";
    const tooling::process_run run = tooling::run_process({"kpsewhich", file}, work);
    const std::string found = run.started && run.status == 0 ? last_line(run.out) : "";
    return is_file(found) ? found : "";
}

font_making made_by_mktexpk(const needed_font& font, const std::string& work) {
    const std::string dpi = std::to_string(font.resolution);
    const tooling::process_run run =
        tooling::run_process({"mktexpk", "--mfmode", metafont_mode, "--bdpi", std::to_string(base_dpi), "--mag",
                              dpi + "/" + std::to_string(base_dpi), "--dpi", dpi, font.font_name},
                             work);
    if (!run.started) return {false, "", run.error + " (is TeX installed, with mktexpk on PATH?)"};
    const std::string made = last_line(run.out);
    if (run.status == 0 && is_file(made)) return {true, made, ""};
    std::string complaint = mktexpk_complaint(run.err);
    if (complaint.empty()) complaint = "mktexpk ended with status " + std::to_string(run.status);
    return {false, "", complaint};
}

// Copies beside the target and renames, so that a failure never leaves half a font where
// the previewer would open it.
std::string copy_into_place(const std::string& source, const std::string& target) {
    std::error_code error;
    const fs::path target_path(target);
    fs::create_directories(target_path.parent_path(), error);
    const fs::path part = target_path.string() + ".part";
    if (!error) fs::copy_file(source, part, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(part, target_path, error);
    if (!error) return "";
    const std::string problem = "cannot write " + target + ": " + error.message();
    fs::remove(part, error);
    return problem;
}

}  // namespace

font_making make_font(const needed_font& font, const std::string& target) {
    if (!font_name_is_safe(font.font_name)) {
        return {false, "", "the name is not a plain file name for the TeX tools"};
    }
    const tooling::scratch_directory work;
    if (!work.made()) return {false, "", "no temporary directory for mktexpk"};
    font_making making{true, found_by_kpsewhich(font, work.path().string()), ""};
    if (making.source.empty()) making = made_by_mktexpk(font, work.path().string());
    if (!making.made) return making;
    making.problem = copy_into_place(making.source, target);
    making.made = making.problem.empty();
    return making;
}

}  // namespace dvipeek_fonts
