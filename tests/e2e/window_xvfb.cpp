#include "e2e/window_xvfb.h"

namespace test_support {

namespace {

// Debian's own Python, which python3-xlib serves, whatever python3 comes first on PATH.
constexpr const char* python_with_xlib = "/usr/bin/python3";

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The fields of the XWD header used here, by their index among its 32-bit words.
enum xwd_field {
    header_size = 0,
    pixmap_format = 2,
    pixmap_width = 4,
    pixmap_height = 5,
    byte_order = 7,
    bits_per_pixel = 11,
    bytes_per_line = 12,
    red_mask = 14,
    green_mask = 15,
    blue_mask = 16,
    colour_count = 19,
};
constexpr std::size_t xwd_colour_size = 12;
constexpr std::uint32_t z_pixmap = 2;

std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    return ((pixel & mask) >> shift) & 0xFF;
}

}  // namespace

xvfb_display::xvfb_display() {
    if (!tool_found("Xvfb")) return;
    // Xvfb picks a free display itself and writes its number once it listens, so servers of
    // tests running side by side can never meet on one display.
    const std::string number_file = dir_.file("display");
    server_ = std::make_unique<background_process>(
        // Bounded, so that a test that dies leaves no server behind for long. Without
        // -noreset the server resets whenever its last client leaves (often the harness's
        // own search), and a reset drops connections accepted but not yet set up: now and
        // then the previewer's own.
        std::vector<std::string>{"timeout", "180", "Xvfb", "-displayfd", "1", "-noreset", "-screen", "0",
                                 "1600x1200x24", "-nolisten", "tcp"},
        std::vector<std::string>{}, number_file);
    started_ = wait_until([&] {
        const std::string text = read_file(number_file);
        if (text.empty() || text.back() != '\n') return false;
        name_ = ":" + text.substr(0, text.size() - 1);
        return true;
    });
    if (!started_) server_.reset();
}

process_run x_window::x_tool(std::vector<std::string> argv) const {
    argv.insert(argv.begin(), {"env", "DISPLAY=" + display_.name()});
    return run_process(argv);
}

std::unique_ptr<x_window> x_window::find(const xvfb_display& display, const std::string& name,
                                          const std::function<bool()>& given_up, named by) {
    std::string id;
    wait_until([&] {
        // Only a window on the screen: one made and destroyed on the way (a renderer may
        // make its window anew) would leave an id that no longer exists.
        id = run_process({"env", "DISPLAY=" + display.name(), "xdotool", "search", "--onlyvisible",
                          by == named::title ? "--name" : "--class", "^" + name + "$"})
                 .out;
        return !id.empty() || (given_up && given_up());
    });
    if (id.empty()) return nullptr;
    id = id.substr(0, id.find('\n'));
    return std::make_unique<x_window>(display, id);
}

void x_window::press(const std::string& key) const {
    // No window manager gives the focus; xdotool's keys go to the focused window.
    x_tool({"xdotool", "windowfocus", "--sync", id_});
    x_tool({"xdotool", "key", key});
}

void x_window::wheel(bool down) const {
    // Not --sync: with the pointer there already it would wait for a move that never comes.
    x_tool({"xdotool", "mousemove", "--window", id_, "100", "100", "click", down ? "5" : "4"});
}

void x_window::press_button_at(int x, int y) const {
    x_tool({"xdotool", "mousemove", "--window", id_, std::to_string(x), std::to_string(y), "mousedown", "1"});
}

void x_window::move_pointer_to(int x, int y) const {
    x_tool({"xdotool", "mousemove", "--window", id_, std::to_string(x), std::to_string(y)});
}

void x_window::release_button() const { x_tool({"xdotool", "mouseup", "1"}); }

void x_window::wheel_in_place(bool down) const { x_tool({"xdotool", "click", down ? "5" : "4"}); }

void x_window::resize(int width, int height) const {
    // At the screen's corner, so that no part of the window falls off the screen and out
    // of the screenshot.
    x_tool({"xdotool", "windowmove", "--sync", id_, "0", "0"});
    x_tool({"xdotool", "windowsize", "--sync", id_, std::to_string(width), std::to_string(height)});
}

bool x_window::ask_to_close() const {
    const std::string script =
        "import sys\n"
        "from Xlib import X, display, protocol\n"
        "d = display.Display()\n"
        "w = d.create_resource_object('window', int(sys.argv[1]))\n"
        "protocols = d.intern_atom('WM_PROTOCOLS')\n"
        "delete = d.intern_atom('WM_DELETE_WINDOW')\n"
        "event = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, "
        "X.CurrentTime, 0, 0, 0]))\n"
        "errors = []\n"
        "d.set_error_handler(lambda error, request: errors.append(error))\n"
        "w.send_event(event)\n"
        // Until the server has carried it out: a helper gone before a loaded server reads
        // its request is a hang-up, and the request is dropped. An error (a window no longer
        // there) comes back by then too.
        "d.sync()\n"
        "sys.exit(1 if errors else 0)\n";
    return x_tool({python_with_xlib, "-c", script, id_}).status == 0;
}

bool x_window::can_ask_to_close() { return run_process({python_with_xlib, "-c", "import Xlib"}).status == 0; }

std::string x_window::title() const {
    std::string name = x_tool({"xdotool", "getwindowname", id_}).out;
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

rgb_picture x_window::screenshot() const { return decode_xwd(x_tool({"xwd", "-silent", "-id", id_}).out); }

rgb_picture decode_xwd(const std::string& bytes) {
    rgb_picture picture;
    constexpr std::size_t fixed_header = 100;
    if (bytes.size() < fixed_header) {
        picture.error = "no XWD header";
        return picture;
    }
    auto field = [&](xwd_field f) { return big_endian(bytes, static_cast<std::size_t>(f) * 4); };
    if (field(pixmap_format) != z_pixmap || field(bits_per_pixel) != 32) {
        picture.error = "not a 32-bit ZPixmap";
        return picture;
    }
    picture.width = static_cast<int>(field(pixmap_width));
    picture.height = static_cast<int>(field(pixmap_height));
    const std::size_t start = field(header_size) + field(colour_count) * xwd_colour_size;
    const std::size_t stride = field(bytes_per_line);
    if (bytes.size() < start + stride * static_cast<std::size_t>(picture.height)) {
        picture.error = "XWD pixels cut short";
        return picture;
    }
    const bool most_significant_first = field(byte_order) == 1;
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t at =
                start + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
            std::uint32_t pixel = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
                pixel |= most_significant_first ? byte << (8 * (3 - i)) : byte << (8 * i);
            }
            picture.pixels.push_back(channel(pixel, field(red_mask)) << 16 |
                                     channel(pixel, field(green_mask)) << 8 |
                                     channel(pixel, field(blue_mask)));
        }
    }
    return picture;
}

}  // namespace test_support
