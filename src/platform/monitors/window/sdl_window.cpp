// The window module: a desktop window (SDL2) showing the card's picture at 4:3 in a phosphor
// colour, with the keys typed into it, behind the plain-C interface of window_module.h.
#include <SDL.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/card/picture.h"
#include "platform/console/key_decoder.h"
#include "platform/keys.h"
#include "platform/monitors/window/window_module.h"
#include "platform/monitors/window/window_pixels.h"

namespace platform {

namespace {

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
void set_title(SDL_Window* window, const char* title) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current != nullptr ? current : "C";
    std::setlocale(LC_CTYPE, "C.UTF-8");
    SDL_SetWindowTitle(window, title);
    std::setlocale(LC_CTYPE, previous.c_str());
}

constexpr dvipeek_window_event nothing = {dvipeek_window_nothing, 0};
constexpr dvipeek_window_event console_break = {dvipeek_window_break, 0};

class sdl_window {
public:
    sdl_window(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture, std::uint32_t phosphor)
        : window_(window), renderer_(renderer), texture_(texture), phosphor_(phosphor) {
        SDL_ShowWindow(window_);
        draw();
    }
    ~sdl_window() {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    sdl_window(const sdl_window&) = delete;
    sdl_window& operator=(const sdl_window&) = delete;

    void present(const dvipeek_window_picture& shown) {
        shown_.width = shown.width;
        shown_.height = shown.height;
        shown_.bits.assign(shown.bits, shown.bits + static_cast<std::size_t>(shown_.stride()) * shown.height);
        draw();
    }

    dvipeek_window_event poll() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (magnify(event)) continue;
            if (is_ctrl_c(event)) return console_break;
            if (const auto key = key_of(event)) return {dvipeek_window_key, *key};
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                return console_break;
            if (event.type == SDL_WINDOWEVENT) draw();  // exposed or resized: SDL keeps no copy
        }
        return nothing;
    }

    void set_title(const char* title) { platform::set_title(window_, title); }

private:
    static bool is_ctrl_c(const SDL_Event& event) {
        return event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_CTRL) && event.key.keysym.sym == SDLK_c;
    }

    static std::optional<std::uint16_t> key_of(const SDL_Event& event) {
        if (event.type == SDL_TEXTINPUT) return dos_code_of(event.text.text);
        if (event.type == SDL_MOUSEWHEEL) return wheel_key(event.wheel);
        if (event.type != SDL_KEYDOWN) return std::nullopt;
        return dos_code_of(event.key.keysym.sym);
    }

    // The left button held shows the magnifier under the pointer, which follows it; the
    // wheel meanwhile changes its factor rather than the band. Whether the event was the
    // magnifier's.
    bool magnify(const SDL_Event& event) {
        if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
            glass_ = SDL_FPoint{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
        } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
            glass_.reset();
        } else if (event.type == SDL_MOUSEMOTION && glass_) {
            glass_ = SDL_FPoint{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
        } else if (event.type == SDL_MOUSEWHEEL && glass_) {
            const int away = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            if (away != 0) factor_ = magnifier_factor_after(factor_, away > 0);
        } else {
            return false;
        }
        render();
        return true;
    }

    void draw() {
        paint_picture(shown_, phosphor_, pixels_);
        const texture_size size = texture_size_for(shown_);
        if (size != texture_size_) resize_texture(size);
        SDL_UpdateTexture(texture_, nullptr, pixels_.data(),
                          size.width * static_cast<int>(sizeof(std::uint32_t)));
        render();
    }

    // The texture on the window, and the magnifier over it, scaled from the same pixels.
    void render() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        if (glass_) render_glass(magnifier_at(glass_->x, glass_->y, factor_, texture_size_));
        SDL_RenderPresent(renderer_);
    }

    // A rim in the phosphor dimmed, outside the magnified pixels.
    void render_glass(const magnifier_view& view) {
        if (view.width == 0) return;
        const SDL_Rect from = {view.x, view.y, view.width, view.height};
        const SDL_FRect to = {view.left, view.top, view.right - view.left, view.bottom - view.top};
        SDL_RenderCopyF(renderer_, texture_, &from, &to);
        const SDL_FRect rim = {to.x - 1, to.y - 1, to.w + 2, to.h + 2};
        SDL_SetRenderDrawColor(renderer_, (phosphor_ >> 17) & 0x7F, (phosphor_ >> 9) & 0x7F, (phosphor_ >> 1) & 0x7F,
                               SDL_ALPHA_OPAQUE);
        SDL_RenderDrawRectF(renderer_, &rim);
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
    std::vector<std::uint32_t> pixels_;
    std::optional<SDL_FPoint> glass_;  // the pointer, in window units, while the magnifier shows
    int factor_ = magnifier_first_factor;
};

// SDL falls back on drivers that draw into memory when no display answers.
bool shows_a_person(std::string_view driver) {
    return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

std::nullptr_t sdl_failure(const char* what, char* error, std::size_t error_size) {
    std::snprintf(error, error_size, "%s: %s", what, SDL_GetError());
    SDL_Quit();
    return nullptr;
}

std::unique_ptr<sdl_window> open_window(const char* title, std::uint32_t phosphor, char* error,
                                        std::size_t error_size) {
    // Ctrl-C and SIGTERM stay the console's breaks rather than becoming SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // crisp pixels, as on the tube
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return sdl_failure("no display", error, error_size);
    if (!shows_a_person(SDL_GetCurrentVideoDriver())) {
        SDL_SetError("only SDL's %s video driver, which shows nobody anything", SDL_GetCurrentVideoDriver());
        return sdl_failure("no display", error, error_size);
    }
    // Hidden until its renderer exists: an OpenGL renderer destroys the window it is given
    // and makes it anew, and a window shown before would flash and come back as another.
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          window_width, window_height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return sdl_failure("no window", error, error_size);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr || SDL_RenderSetLogicalSize(renderer, window_width, window_height) != 0) {
        SDL_DestroyWindow(window);
        return sdl_failure("no renderer", error, error_size);
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             window_picture_width, window_picture_height);
    if (texture == nullptr) {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        return sdl_failure("no texture", error, error_size);
    }
    return std::make_unique<sdl_window>(window, renderer, texture, phosphor);
}

}  // namespace

}  // namespace platform

struct dvipeek_window {
    std::unique_ptr<platform::sdl_window> open;
};

namespace {

// The C interface's ends: nothing thrown here may unwind into the program, whose runtime
// is another; noexcept makes any such fault end the process at once.
dvipeek_window* open_window(const char* title, std::uint32_t phosphor, char* error,
                            std::size_t error_size) noexcept {
    auto open = platform::open_window(title, phosphor, error, error_size);
    return open ? new dvipeek_window{std::move(open)} : nullptr;
}
void present(dvipeek_window* window, const dvipeek_window_picture* shown) noexcept {
    window->open->present(*shown);
}
dvipeek_window_event poll(dvipeek_window* window) noexcept { return window->open->poll(); }
void set_title(dvipeek_window* window, const char* title) noexcept { window->open->set_title(title); }
void close_window(dvipeek_window* window) noexcept { delete window; }

constexpr dvipeek_window_interface window_interface = {
    dvipeek_window_interface_version, open_window, present, poll, set_title, close_window,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const dvipeek_window_interface* dvipeek_window_entry() {
    return &window_interface;
}
