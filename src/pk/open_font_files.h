// The table of open PK files: up to 20 stay open, one of them the active pk_stream
// through which all PK reading goes; the file made active the fewest times makes room.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "pk/font_table.h"
#include "platform/stream.h"

inline constexpr int open_font_max = 20;

struct open_font_file {
    std::unique_ptr<platform::stream> stream;
    std::int16_t use_count = 0;  // activations since the file was opened
};

struct pk_files_state {
    // Entry i of the table (1 to 20) is open_font_table[i - 1].
    std::array<open_font_file, open_font_max> open_font_table{};
    std::int16_t open_font_count = 0;       // entries in use; never decreases
    platform::stream* pk_stream = nullptr;  // the active PK file
    font_entry* pk_font = nullptr;          // the font it belongs to
};
extern pk_files_state pk_files;

// Makes cur_font's PK file the active pk_stream, opening it (and closing another to make
// room) when needed. A file that becomes active again stands at its first byte.
void open_pk_file();

// Whether a font name from the DVI file names a file in the font directory: one that
// reached into other directories or drives would let a document open files outside it.
bool name_stays_in_font_dir(const std::string& font_name);

// pk_path of the font, and of the font whose file is active, as messages show them.
std::string shown_pk_path(const font_entry& font);
std::string active_pk_path();
