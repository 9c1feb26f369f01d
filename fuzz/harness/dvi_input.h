// The DVI fuzz target's entry point: the whole program run on one input, from start-up
// through every page the scripted keys reach (or until its drawing budget is spent).
//
// Input layout: byte 0 holds flags, byte 1 a value some of them use, then, when the flag
// carried_font is set, a 2-byte length and that many bytes of a PK file that is served
// for every font; the rest is the DVI file. An input shorter than two bytes is all DVI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/harness/run_outcome.h"

namespace fuzz {

namespace dvi_flag {
inline constexpr std::uint8_t reverse = 1;        // -r
inline constexpr std::uint8_t preamble = 2;       // -p (before any -r)
inline constexpr std::uint8_t no_revamp = 4;      // -s
inline constexpr std::uint8_t no_bell = 8;        // -b
inline constexpr std::uint8_t carried_font = 16;  // a PK file precedes the DVI file
inline constexpr std::uint8_t page_list = 32;     // -x with the value byte as a signed page
inline constexpr std::uint8_t threshold = 64;     // -c with the value byte modulo 7
inline constexpr std::uint8_t shift = 128;        // -h with the value byte in 32nds of an inch
}  // namespace dvi_flag

// The command line the flags give, without the program name and the DVI file name.
std::vector<std::string> dvi_options(std::uint8_t flags, std::uint8_t value);

// Makes an input of the layout from its parts (for seeds).
std::vector<std::uint8_t> dvi_input_bytes(std::uint8_t flags, std::uint8_t value,
                                          const std::vector<std::uint8_t>& font,
                                          const std::vector<std::uint8_t>& dvi);

run_outcome run_dvi_input(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
