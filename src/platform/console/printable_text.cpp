/*
 * Makes text fit to show on a terminal and measures it in columns. One loop, with_controls_shown,
 * does the replacing for printable, printable_field and shown_text, which differ only in whether
 * line feed and tab survive and in what becomes of stray bytes. Measuring and cutting walk text
 * character by character, adding up widths under a UTF-8 locale that is in force only for the
 * call.
 */
#include "platform/console/printable_text.h"

#include <locale.h>
#include <wchar.h>

#include <cstdint>

#include "platform/utf8.h"

namespace platform {

namespace {

constexpr std::string_view replacement_character = "\xef\xbf\xbd";  // U+FFFD

// The length of the well-formed UTF-8 character at the start of text; 0 if none starts there.
std::size_t utf8_length(std::string_view text) {
    const utf8_character c = utf8_at(text);
    return c.valid ? c.length : 0;
}

bool is_c0_control(std::uint8_t byte, bool keep_lines) {
    if (keep_lines && (byte == '\n' || byte == '\t')) return false;
    return byte < 0x20 || byte == 0x7F;
}
bool is_c1_control(std::uint8_t byte) { return byte >= 0x80 && byte <= 0x9F; }

enum class stray_bytes { kept, replaced };

std::string with_controls_shown(std::string_view text, bool keep_lines, stray_bytes stray) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<std::uint8_t>(text[0]);
        std::size_t taken = 1;
        if (byte < 0x80) {
            shown += is_c0_control(byte, keep_lines) ? '?' : text[0];
        } else if (const std::size_t length = utf8_length(text); length != 0) {
            taken = length;
            // U+0080 to U+009F are encoded as C2h and the same value: C2h 9Bh becomes a single
            // '?', while C2h A9h is copied whole.
            const bool encoded_c1 =
                length == 2 && byte == 0xC2 && is_c1_control(static_cast<std::uint8_t>(text[1]));
            if (encoded_c1)
                shown += '?';
            else
                shown.append(text.substr(0, length));
        } else if (is_c1_control(byte)) {
            // Reached only when no well-formed character starts here, so a byte 80h-9Fh inside a
            // valid character is never taken for a control.
            shown += '?';
        } else if (stray == stray_bytes::replaced) {
            shown += replacement_character;
        } else {
            shown += text[0];
        }
        // A malformed sequence goes byte by byte: E2h 82h at the end of the text gives U+FFFD (or
        // E2h, if kept), then '?'.
        text.remove_prefix(taken);
    }
    return shown;
}

// wcwidth answers for the calling thread's locale: C.UTF-8 for the call, the program's
// own afterwards.
class utf8_widths {
public:
    // previous_ stays null when there is no such locale or the switch failed; the destructor then
    // has nothing to undo and of() falls back to 2.
    utf8_widths() : previous_(utf8_locale() != nullptr ? uselocale(utf8_locale()) : nullptr) {}
    ~utf8_widths() {
        if (previous_ != nullptr) uselocale(previous_);
    }
    utf8_widths(const utf8_widths&) = delete;
    utf8_widths& operator=(const utf8_widths&) = delete;

    std::size_t of(char32_t character) const {
        if (character < 0x80) return 1;
        if (previous_ == nullptr) return 2;
        const int width = wcwidth(static_cast<wchar_t>(character));
        // wcwidth gives -1 for what it deems unprintable, which would turn into a huge unsigned
        // count; a combining mark's 0 stands.
        return width < 0 ? 1 : static_cast<std::size_t>(width);
    }

private:
    static locale_t utf8_locale() {
        // Made once, at the first use, and kept for the life of the process; a failure is
        // remembered too.
        static const locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return made;
    }

    locale_t previous_;
};

// The next character of shown text and its length in bytes.
utf8_character next_character(std::string_view shown) {
    const auto byte = static_cast<std::uint8_t>(shown[0]);
    if (byte < 0x80) return {byte, 1, true};
    return utf8_at(shown);
}

}  // namespace

std::string printable(std::string_view text) { return with_controls_shown(text, true, stray_bytes::kept); }

std::string printable_field(std::string_view text) {
    return with_controls_shown(text, false, stray_bytes::kept);
}

std::string shown_text(std::string_view text) {
    return with_controls_shown(text, false, stray_bytes::replaced);
}

std::size_t display_width(std::string_view shown) {
    const utf8_widths widths;
    std::size_t columns = 0;
    while (!shown.empty()) {
        const utf8_character c = next_character(shown);
        columns += widths.of(c.character);
        shown.remove_prefix(c.length);
    }
    return columns;
}

std::string_view cut_to_width(std::string_view shown, std::size_t columns) {
    const utf8_widths widths;
    std::size_t used = 0, kept = 0;
    while (kept < shown.size()) {
        const utf8_character c = next_character(shown.substr(kept));
        used += widths.of(c.character);
        // Tested before kept moves on, so a wide character that would cross the limit is left out
        // whole: for 3 columns, "a" and two wide characters of 3 bytes reach 1, 3 and 5, and 4
        // bytes are kept.
        if (used > columns) break;
        kept += c.length;
    }
    return shown.substr(0, kept);
}

}  // namespace platform
