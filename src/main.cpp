#include "driver/program_session.h"
#include "driver/start_up.h"
#include "dvi/interpreter.h"
#include "platform/host/host_machine.h"
#include "platform/host/reset_line.h"

int main(int argc, char** argv) {
    platform::install_host_machine();
    const auto run = [&] {
        start_up(argc, argv);
        command_loop();
    };
    // The machine's reset runs the program again on a new copy of its document.
    while (platform::run_until_reset(run) == platform::after_run::run_again) reset_program_state();
    return 1;
}
