#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/monitors/window/window_module.h"
#include "platform/monitors/window/window_monitor.h"

// The module's place is fixed relative to the program's own: beside it in the build tree,
// DVIPEEK_WINDOW_MODULE_FROM_BIN away from it where it is installed. No setting names
// another, so nothing from outside chooses what code is loaded.
namespace platform {

namespace {

monitor_choice cannot_open(const std::string& why) {
    return {nullptr, "DVIPEEK_MONITOR=window: " + why, monitor_choice::cannot_open};
}

#ifdef DVIPEEK_WINDOW_MODULE

std::string program_directory() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

// Loaded once and kept: the monitor's code lives in it until the program ends.
void* load_window_module(std::string& error) {
    static void* module = nullptr;
    if (module != nullptr) return module;
    const std::string directory = program_directory();
    for (const std::string& place : {directory + "/" DVIPEEK_WINDOW_MODULE_FROM_BIN, directory}) {
        module = dlopen((place + "/" DVIPEEK_WINDOW_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module != nullptr) return module;
        if (error.empty()) error = dlerror();  // where an installed program looks first
    }
    return nullptr;
}

#endif

}  // namespace

#ifdef DVIPEEK_WINDOW_MODULE

bool window_monitor_built_in() { return true; }

monitor_choice open_window_monitor(const monitor_surroundings& surroundings) {
    std::string error;
    void* module = load_window_module(error);
    if (module == nullptr) return cannot_open("cannot load the window module: " + error);
    const auto open = reinterpret_cast<dvipeek_open_window_fn>(dlsym(module, dvipeek_open_window_name));
    if (open == nullptr)
        return cannot_open(std::string("the window module has no entry point: ") + dlerror());
    monitor_choice choice;
    open(&surroundings, &choice);
    return choice;
}

#else

bool window_monitor_built_in() { return false; }

monitor_choice open_window_monitor(const monitor_surroundings&) {
    return cannot_open("this dvipeek was built without SDL2");
}

#endif

}  // namespace platform
