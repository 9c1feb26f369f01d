#include "platform/monitors/window/window_monitor.h"

#include <SDL.h>

#include <clocale>
#include <csignal>
#include <string_view>

#include "platform/console/key_decoder.h"
#include "platform/keys.h"
#include "platform/monitors/view_status.h"
#include "platform/monitors/window/phosphor.h"
#include "platform/monitors/window/window_pixels.h"

namespace platform {

namespace {

constexpr std::uint16_t key_ctrl_c = byte_ctrl_c;

// Keys that type no text, as the DOS console reports them.
std::optional<std::uint16_t> dos_code_of(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return key::enter;
        case SDLK_BACKSPACE: return key::backspace;
        case SDLK_ESCAPE: return key::escape;
        case SDLK_UP: return key::up;
        case SDLK_DOWN: return key::down;
        case SDLK_LEFT: return key::left;
        case SDLK_RIGHT: return key::right;
        case SDLK_PAGEUP: return key::page_up;
        case SDLK_PAGEDOWN: return key::page_down;
        case SDLK_HOME: return key::home;
        case SDLK_END: return key::end;
        default: return std::nullopt;
    }
}

// The wheel turned away from the reader goes up the page, as the Up arrow does.
std::optional<std::uint16_t> wheel_key(const SDL_MouseWheelEvent& wheel) {
    const int away = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (away == 0) return std::nullopt;
    return away > 0 ? key::up : key::down;
}

// Letters, digits and signs come as the text they type, so the keyboard layout and Shift
// count; the DOS console knows only ASCII of them.
std::optional<std::uint16_t> dos_code_of(const char* text) {
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < ' ' || first > '~' || text[1] != '\0') return std::nullopt;
    return first;
}

// X11 takes a title as text of the current locale, and the program never leaves the C
// locale, in which the title's dashes are no characters; for the call only, the locale is
// one whose characters are UTF-8, as SDL's titles are.
void set_title(SDL_Window* window, const std::string& title) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current != nullptr ? current : "C";
    std::setlocale(LC_CTYPE, "C.UTF-8");
    SDL_SetWindowTitle(window, title.c_str());
    std::setlocale(LC_CTYPE, previous.c_str());
}

class sdl_window_monitor final : public monitor {
public:
    sdl_window_monitor(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture,
                       std::uint32_t phosphor)
        : window_(window), renderer_(renderer), texture_(texture), phosphor_(phosphor) {
        SDL_ShowWindow(window_);
        draw();
    }
    ~sdl_window_monitor() override { release(); }

    std::string present(const picture& shown) override {
        if (window_ == nullptr || shown == shown_) return {};
        shown_ = shown;
        draw();
        return {};
    }

    std::optional<std::uint16_t> poll_key() override {
        SDL_Event event;
        while (window_ != nullptr && SDL_PollEvent(&event)) {
            if (const auto key = key_of(event)) {
                if (*key == key_ctrl_c) {
                    console_break();
                    continue;
                }
                return key;
            }
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
                console_break();
            } else if (event.type == SDL_WINDOWEVENT) {
                draw();  // exposed or resized: SDL keeps no copy of what was drawn
            }
        }
        return std::nullopt;
    }

    bool has_input() const override { return window_ != nullptr; }
    // Xlib ends the process when the display goes away; SDL's release would wait for the
    // dead display for ever.
    void release_at_exit() override {}

    void show_view(const view_hint& view) override {
        const std::string title = view_status(view);
        if (window_ == nullptr || title == title_) return;
        title_ = title;
        set_title(window_, title_);
    }

    void release() override {
        if (window_ == nullptr) return;
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
        window_ = nullptr;
    }

private:
    static std::optional<std::uint16_t> key_of(const SDL_Event& event) {
        if (event.type == SDL_TEXTINPUT) return dos_code_of(event.text.text);
        if (event.type == SDL_MOUSEWHEEL) return wheel_key(event.wheel);
        if (event.type != SDL_KEYDOWN) return std::nullopt;
        if ((event.key.keysym.mod & KMOD_CTRL) && event.key.keysym.sym == SDLK_c) return key_ctrl_c;
        return dos_code_of(event.key.keysym.sym);
    }

    // Closing the window, like Ctrl-C, is a console break: it takes the same way out.
    void console_break() {
        if (!break_raised_) std::raise(SIGINT);
        break_raised_ = true;
    }

    void draw() {
        paint_picture(shown_, phosphor_, pixels_);
        const texture_size size = texture_size_for(shown_);
        if (size != texture_size_) resize_texture(size);
        SDL_UpdateTexture(texture_, nullptr, pixels_.data(),
                          size.width * static_cast<int>(sizeof(std::uint32_t)));
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // The text screen has two scan lines more than the graphics screen.
    void resize_texture(texture_size size) {
        SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, size.width, size.height);
        if (texture == nullptr) return;  // the old one stays, cutting the picture short
        SDL_DestroyTexture(texture_);
        texture_ = texture;
        texture_size_ = size;
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    texture_size texture_size_;
    std::uint32_t phosphor_;
    picture shown_;
    std::string title_;
    std::vector<std::uint32_t> pixels_;
    bool break_raised_ = false;
};

// SDL falls back on drivers that draw into memory when no display answers.
bool shows_a_person(std::string_view driver) {
    return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

monitor_choice sdl_failure(const char* what) {
    std::string error = std::string("DVIPEEK_MONITOR=window: ") + what + ": " + SDL_GetError();
    SDL_Quit();
    return {nullptr, error, monitor_choice::cannot_open};
}

}  // namespace

bool window_monitor_built_in() { return true; }

monitor_choice open_window_monitor(const monitor_surroundings& surroundings) {
    const phosphor_choice phosphor =
        phosphor_named(surroundings.environment("DVIPEEK_PHOSPHOR").value_or(""));
    if (!phosphor.error.empty()) return {nullptr, phosphor.error, monitor_choice::bad_setting};
    // Ctrl-C and SIGTERM stay the console's breaks rather than becoming SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // crisp pixels, as on the tube
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return sdl_failure("no display");
    if (!shows_a_person(SDL_GetCurrentVideoDriver())) {
        SDL_SetError("only SDL's %s video driver, which shows nobody anything", SDL_GetCurrentVideoDriver());
        return sdl_failure("no display");
    }
    // Hidden until its renderer exists: an OpenGL renderer destroys the window it is given
    // and makes it anew, and a window shown before would flash and come back as another.
    SDL_Window* window = SDL_CreateWindow("dvipeek", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          window_width, window_height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return sdl_failure("no window");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr || SDL_RenderSetLogicalSize(renderer, window_width, window_height) != 0) {
        SDL_DestroyWindow(window);
        return sdl_failure("no renderer");
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             window_picture_width, window_picture_height);
    if (texture == nullptr) {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        return sdl_failure("no texture");
    }
    return {std::make_unique<sdl_window_monitor>(window, renderer, texture, phosphor.colour), {}};
}

}  // namespace platform
