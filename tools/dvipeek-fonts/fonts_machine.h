// The machine the font tool runs the previewer's DVI reading on: host files for DOS names
// (as the previewer opens them), the process's environment, no card and a silent console
// (warnings of the reading, a magnification, do not concern the fonts). The previewer's
// fatal errors do not end the tool: they come back as scripted::program_ended with err_buf
// set.
#pragma once

#include "driver/scripted_machine.h"
#include "platform/host/host_process.h"

namespace dvipeek_fonts {

class fonts_machine : public scripted::scripted_machine {
public:
    fonts_machine() : scripted_machine(scripted::display::plain, scripted::console::silent) {
        input.equipment = 0;
        input.lookup = platform::process_environment;
        use_host_files();
    }
};

}  // namespace dvipeek_fonts
