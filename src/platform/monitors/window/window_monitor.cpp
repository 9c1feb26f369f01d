#include "platform/monitors/window/window_monitor.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <csignal>

#include "platform/console/printable_text.h"
#include "platform/monitors/view_status.h"
#include "platform/monitors/window/phosphor.h"
#include "platform/monitors/window/window_module.h"

// The module's place is fixed relative to the program's own: beside it in the build tree,
// DVIPEEK_WINDOW_MODULE_FROM_BIN away from it where it is installed, or where it was
// installed to. No setting names another, so nothing from outside chooses what code is
// loaded.
namespace platform {

namespace {

monitor_choice cannot_open(const std::string& why) {
    return {nullptr, "DVIPEEK_MONITOR=window: " + why, monitor_choice::cannot_open};
}

#ifdef DVIPEEK_WINDOW_MODULE

// The window's title until the view is told.
constexpr const char* window_name = "dvipeek";

bool absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

static_assert(DVIPEEK_WINDOW_MODULE_INSTALLED[0] == '/', "the installed module's place is absolute");

std::optional<std::string> program_path() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::nullopt;
    return std::string(path, static_cast<std::size_t>(length));
}

struct loaded_module {
    const dvipeek_window_interface* window = nullptr;
    std::string error;
};

const dvipeek_window_interface* interface_of(void* module, std::string& error) {
    const auto entry = reinterpret_cast<dvipeek_window_entry_fn>(dlsym(module, dvipeek_window_entry_name));
    if (entry == nullptr) {
        error = std::string("the window module has no entry point: ") + dlerror();
        return nullptr;
    }
    const dvipeek_window_interface* window = entry();
    if (window->version != dvipeek_window_interface_version) {
        error = "the window module is of another build of dvipeek";
        return nullptr;
    }
    return window;
}

loaded_module load_module() {
    loaded_module loaded;
    const std::optional<std::string> program = program_path();
    for (const std::string& place : window_module_places(program)) {
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            if (loaded.error.empty()) loaded.error = dlerror();  // where an installed program looks first
            continue;
        }
        loaded.window = interface_of(module, loaded.error);
        return loaded;
    }
    if (!program || !absolute(*program))
        loaded.error = "the program's own path cannot be read (/proc/self/exe), and " + loaded.error;
    loaded.error = "cannot load the window module: " + loaded.error;
    return loaded;
}

// Loaded once and kept: the window's code lives in it until the program ends.
const loaded_module& window_module() {
    static const loaded_module module = load_module();
    return module;
}

class module_window_monitor final : public monitor {
public:
    module_window_monitor(const dvipeek_window_interface& module, dvipeek_window* window)
        : module_(module), window_(window) {}
    ~module_window_monitor() override { release(); }

    std::string present(const picture& shown) override {
        if (window_ == nullptr || shown == shown_) return {};
        shown_ = shown;
        const dvipeek_window_picture plain = {shown_.width, shown_.height, shown_.bits.data()};
        module_.present(window_, &plain);
        return {};
    }

    std::optional<std::uint16_t> poll_key() override {
        if (window_ == nullptr) return std::nullopt;
        for (;;) {
            const dvipeek_window_event event = module_.poll(window_);
            if (event.kind == dvipeek_window_key) return event.key;
            if (event.kind != dvipeek_window_break) return std::nullopt;
            console_break();
        }
    }

    bool has_input() const override { return window_ != nullptr; }
    // Xlib ends the process when the display goes away; SDL's release would wait for the
    // dead display for ever.
    void release_at_exit() override {}

    void show_view(const view_hint& view) override {
        view_title_ = view_status(view);
        set_title(view_title_);
    }
    // The progress for as long as it lasts (cleaned as the view's title is), then the
    // title before it.
    void show_progress(const std::string& text) override {
        set_title(text.empty() ? view_title_ : shown_text(text));
    }

    void release() override {
        if (window_ == nullptr) return;
        module_.close(window_);
        window_ = nullptr;
    }

private:
    void set_title(const std::string& title) {
        if (window_ == nullptr || title == title_) return;
        title_ = title;
        module_.set_title(window_, title_.c_str());
    }

    // Closing the window, like Ctrl-C, is a console break: it takes the same way out.
    void console_break() {
        if (!break_raised_) std::raise(SIGINT);
        break_raised_ = true;
    }

    const dvipeek_window_interface& module_;
    dvipeek_window* window_;
    picture shown_;
    std::string title_ = window_name;       // shown now
    std::string view_title_ = window_name;  // where the view stands, once told
    bool break_raised_ = false;
};

#endif

}  // namespace

std::vector<std::string> window_module_places(const std::optional<std::string>& program_path) {
    std::vector<std::string> places;
#ifdef DVIPEEK_WINDOW_MODULE
    if (program_path && absolute(*program_path)) {
        const std::string directory = program_path->substr(0, program_path->rfind('/'));
        places = {directory + "/" DVIPEEK_WINDOW_MODULE_FROM_BIN "/" DVIPEEK_WINDOW_MODULE,
                  directory + "/" DVIPEEK_WINDOW_MODULE};
    } else {
        places = {DVIPEEK_WINDOW_MODULE_INSTALLED};
    }
#else
    (void)program_path;
#endif
    return places;
}

#ifdef DVIPEEK_WINDOW_MODULE

bool window_monitor_built_in() { return true; }

monitor_choice open_window_monitor(const monitor_surroundings& surroundings) {
    const phosphor_choice phosphor =
        phosphor_named(surroundings.environment("DVIPEEK_PHOSPHOR").value_or(""));
    if (!phosphor.error.empty()) return {nullptr, phosphor.error, monitor_choice::bad_setting};
    const loaded_module& module = window_module();
    if (module.window == nullptr) return cannot_open(module.error);
    char error[512] = "";
    dvipeek_window* window = module.window->open(window_name, phosphor.colour, error, sizeof error);
    if (window == nullptr) return cannot_open(error);
    return {std::make_unique<module_window_monitor>(*module.window, window), {}};
}

#else

bool window_monitor_built_in() { return false; }

monitor_choice open_window_monitor(const monitor_surroundings&) {
    return cannot_open("this dvipeek was built without SDL2");
}

#endif

}  // namespace platform
