// Big-endian integers and byte strings from DVI and PK streams. The end of the file reads
// as -1 in a byte's place, so callers see damage only through the values they get.
#pragma once

#include <cstdint>

#include "platform/stream.h"

// The next n bytes (1 to 4), most significant first, all taken as unsigned.
inline std::int32_t read_unsigned(platform::stream& s, int n) {
    std::uint32_t r = 0;
    for (int i = 0; i < n; ++i) r = r * 256u + static_cast<std::uint32_t>(s.get());
    return static_cast<std::int32_t>(r);
}

// The same with the first byte taken as signed.
inline std::int32_t read_signed(platform::stream& s, int n) {
    int b = s.get();
    if (b >= 128) b -= 256;
    auto r = static_cast<std::uint32_t>(b);
    for (int i = 1; i < n; ++i) r = r * 256u + static_cast<std::uint32_t>(s.get());
    return static_cast<std::int32_t>(r);
}

// A byte that counts the bytes after it (a fnt_def's name lengths): read in the end of
// the file's place it is -1, and a count below 1 reads nothing, so none follow.
inline std::int32_t read_length(platform::stream& s) {
    const std::int32_t n = read_unsigned(s, 1);
    return n < 0 ? 0 : n;
}

// Copies the next n bytes; a byte past the end of the file is stored as 255.
inline void read_bytes(platform::stream& s, std::uint8_t* buffer, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) buffer[i] = static_cast<std::uint8_t>(s.get());
}
