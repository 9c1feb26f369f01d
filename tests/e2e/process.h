// Runs build/dvipeek as a user would: arguments, an environment, keys on standard input;
// collects the exit status, both output streams and the snapshot pictures.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct pbm_picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bits;  // P4 rows, 1 for a dark pixel
    bool lit(int x, int y) const {
        return !((bits[static_cast<std::size_t>(y) * ((width + 7) / 8) + x / 8] >> (7 - x % 8)) & 1);
    }
};

struct process_result {
    int status = -1;
    std::string out, err;
    std::vector<pbm_picture> pictures;
};

// The repository, for fixtures and the documents.
std::string source_path(const std::string& relative);

process_result run_dvipeek(const std::vector<std::string>& args, const std::string& input,
                           std::map<std::string, std::string> env = {});

pbm_picture read_pbm(const std::string& path);
// Lit pixels in row y from column x0 on, up to the first dark one.
int lit_run(const pbm_picture& p, int x0, int y);
