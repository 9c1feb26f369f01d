// The DOS console's key codes, as read_key_code returns them: an ordinary key's character
// code, or an extended key's scan code shifted left by 8.
#pragma once

#include <cstdint>

namespace platform::key {

inline constexpr std::uint16_t backspace = 8;
inline constexpr std::uint16_t enter = 13;
inline constexpr std::uint16_t escape = 27;
inline constexpr std::uint16_t space = 32;
inline constexpr std::uint16_t Q = 'Q';
inline constexpr std::uint16_t q = 'q';
// q and Q end the preview wherever the view stands.
inline constexpr bool is_quit(std::uint16_t code) { return code == q || code == Q; }
inline constexpr std::uint16_t home = 0x4700;
inline constexpr std::uint16_t up = 0x4800;
inline constexpr std::uint16_t page_up = 0x4900;
inline constexpr std::uint16_t left = 0x4B00;
inline constexpr std::uint16_t right = 0x4D00;
inline constexpr std::uint16_t end = 0x4F00;
inline constexpr std::uint16_t down = 0x5000;
inline constexpr std::uint16_t page_down = 0x5100;

}  // namespace platform::key
