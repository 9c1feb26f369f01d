#include "driver/start_up.h"

#include "common/program.h"
#include "driver/settings.h"
#include "platform/machine.h"

void break_handler() { fatal_exit(); }

void start_up(int argc, const char* const* argv) {
    auto& m = platform::machine();
    program.prog_name = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    m.set_break_handler(break_handler);
    const auto font_dir = m.environment("FONTDIR");
    settings.font_dir = font_dir && !font_dir->empty() ? *font_dir : default_font_dir;
    parse_options(argc, argv);
}
