// The settings the command line steers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

inline constexpr const char* default_font_dir = "d:\\tex\\fonts\\pk\\";
inline constexpr const char* font_dir_variable = "FONTDIR";
inline constexpr int page_list_size = 12;
inline constexpr char bell_char = 7;  // written to the console where settings.bell asks for it
// Defaults, which -c and -h also give back for a value out of range.
inline constexpr std::int16_t default_revamp_threshold = 2;  // black cells of six for a black reduced pixel
inline constexpr float default_h_shift = 2.0f;               // inches
// The widest page range; -x narrows it to its lowest page.
inline constexpr std::int16_t lowest_page = -30000;
inline constexpr std::int16_t highest_page = 30000;

struct settings_state {
    std::string font_dir = default_font_dir;  // plain prefix of every PK file name
    bool bell = true;
    std::int16_t revamp_threshold = default_revamp_threshold;
    std::int16_t first_page = lowest_page;
    std::int16_t last_page = highest_page;
    std::array<std::int16_t, page_list_size> page_list{};
    std::int16_t page_count = 0;
    bool use_postamble = true;
    bool reverse = false;
    bool revamp_on = true;            // fonts at twice the resolution, reduced to the screen
    float h_shift = default_h_shift;  // inches the Right arrow shifts the view
    std::string dvi_name;             // the DVI file name as last tried
};
extern settings_state settings;

// The font directory before any -a: the value of FONTDIR unless it is unset or empty,
// else default_font_dir.
std::string font_dir_from(const std::optional<std::string>& fontdir_value);
