/*
 * Turns one fuzz input into a complete run of the previewer. The bytes are split into flags, a
 * value, an optional font and the DVI file; the first two become command-line options, and the
 * others are served as files. Start-up and the metered command loop then run on a fixed list of
 * keys until the program ends. dvi_input_bytes is the inverse of the split and has to change
 * together with it.
 */
#include "fuzz/harness/dvi_input.h"

#include <algorithm>

#include "common/program.h"
#include "driver/start_up.h"
#include "dvi/page_loop.h"
#include "fuzz/harness/drawing_meter.h"
#include "fuzz/harness/fixture_fonts.h"
#include "fuzz/harness/fuzz_machine.h"
#include "hercules/hercules.h"
#include "platform/keys.h"

namespace fuzz {

namespace {

constexpr const char* dvi_name = "fuzz.dvi";

// Every band, the shift right and back, the band above, the next page, the page before,
// Enter and a key with no meaning, then the next band until the keys run out. Without a
// bound a document could keep the page loop going for ever.
const std::vector<std::uint16_t> key_script = [] {
    std::vector<std::uint16_t> keys = {platform::key::right,     platform::key::left,
                                       platform::key::up,        platform::key::space,
                                       platform::key::space,     platform::key::space,
                                       platform::key::backspace, platform::key::down,
                                       platform::key::enter,     'x'};
    // Ten keys are listed above, so this appends thirty Spaces.
    keys.resize(40, platform::key::space);
    return keys;
}();

struct input_parts {
    std::uint8_t flags = 0;
    std::uint8_t value = 0;
    std::vector<std::uint8_t> font;
    std::vector<std::uint8_t> dvi;
};

input_parts split(const std::uint8_t* data, std::size_t size) {
    input_parts parts;
    if (size < 2) {
        parts.dvi.assign(data, data + size);
        return parts;
    }
    parts.flags = data[0];
    parts.value = data[1];
    std::size_t at = 2;
    // With the flag set but only two or three bytes of input there is no room for a length: the
    // font stays empty and what follows the value byte is the DVI file.
    if ((parts.flags & dvi_flag::carried_font) != 0 && size >= 4) {
        // The length is big-endian and cut to what is left: bytes 1 and 4 mean 260, but in an
        // input of 100 bytes the font gets 96 and the DVI file is empty.
        const std::size_t length = std::min<std::size_t>(std::size_t{data[2]} << 8 | data[3], size - 4);
        parts.font.assign(data + 4, data + 4 + length);
        at = 4 + length;
    }
    parts.dvi.assign(data + std::min(at, size), data + size);
    return parts;
}

}  // namespace

std::vector<std::string> dvi_options(std::uint8_t flags, std::uint8_t value) {
    std::vector<std::string> options;
    if (flags & dvi_flag::preamble) options.push_back("-p");
    if (flags & dvi_flag::reverse) options.push_back("-r");
    if (flags & dvi_flag::no_revamp) options.push_back("-s");
    if (flags & dvi_flag::no_bell) options.push_back("-b");
    if (flags & dvi_flag::page_list) {
        // The byte is reread as signed, so 200 gives page -56.
        options.insert(options.end(), {"-x", std::to_string(static_cast<std::int8_t>(value))});
    }
    // With a value of 200, -c gets 4 and -h below gets 6.25. All three options draw on the same
    // byte, so they cannot be varied independently.
    if (flags & dvi_flag::threshold) options.insert(options.end(), {"-c", std::to_string(value % 7)});
    if (flags & dvi_flag::shift) options.insert(options.end(), {"-h", std::to_string(value / 32.0)});
    return options;
}

std::vector<std::uint8_t> dvi_input_bytes(std::uint8_t flags, std::uint8_t value,
                                          const std::vector<std::uint8_t>& font,
                                          const std::vector<std::uint8_t>& dvi) {
    std::vector<std::uint8_t> bytes = {flags, value};
    if (flags & dvi_flag::carried_font) {
        // Only 16 bits of the length are stored, so the font may hold at most 65535 bytes if split
        // is to give back the same parts.
        bytes.push_back(static_cast<std::uint8_t>(font.size() >> 8));
        bytes.push_back(static_cast<std::uint8_t>(font.size()));
        bytes.insert(bytes.end(), font.begin(), font.end());
    }
    bytes.insert(bytes.end(), dvi.begin(), dvi.end());
    return bytes;
}

run_outcome run_dvi_input(const std::uint8_t* data, std::size_t size) {
    const input_parts parts = split(data, size);
    fuzz_machine m;
    const bool carried = (parts.flags & dvi_flag::carried_font) != 0;
    // The function refers to parts and hands out pointers into it; parts is declared before m and
    // so outlives it.
    m.serve_files([&](const std::string& name) -> const std::vector<std::uint8_t>* {
        if (name == dvi_name) return &parts.dvi;
        return carried ? &parts.font : fixture_font(name);
    });
    m.input.keys.assign(key_script.begin(), key_script.end());

    std::vector<std::string> args = dvi_options(parts.flags, parts.value);
    args.emplace_back(dvi_name);
    const scripted::command_line line(args);

    // Start-up is inside the call too, so a document refused there yields an outcome just as one
    // that ends in the command loop does.
    return m.run([&] {
        start_up(line.argc(), line.argv());
        metered_command_loop();
    });
}

}  // namespace fuzz
