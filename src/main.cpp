#include "driver/program_session.h"
#include "driver/start_up.h"
#include "dvi/interpreter.h"
#include "platform/host/host_machine.h"

int main(int argc, char** argv) {
    platform::install_host_machine();
    for (;;) {
        try {
            start_up(argc, argv);
            command_loop();
        } catch (const platform::program_restart&) {
            reset_program_state();  // the machine runs the program again on a new copy of its document
        }
    }
}
