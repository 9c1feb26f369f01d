/*
 * Ties the life of the program's shared state to an installed machine, resetting it when a session
 * starts and when it ends.
 */
#include "driver/program_session.h"

#include "common/dvi_input.h"
#include "common/position.h"
#include "common/program.h"
#include "common/settings.h"
#include "dvi/interpreter.h"
#include "dvi/page_loop.h"
#include "hercules/hercules.h"
#include "pk/pk_state.h"
#include "platform/machine.h"

void reset_program_state() {
    program = {};
    pos = {};
    settings = {};
    dvi_input = {};
    interpreter = {};
    page_loop = {};
    hercules = {};
    reset_pk_state();
}

program_session::program_session(platform::machine_interface& machine) {
    platform::install_machine(&machine);
    reset_program_state();
}

program_session::~program_session() {
    // Comes before the machine is removed, so that the DVI file is closed while the machine is
    // still installed.
    reset_program_state();
    platform::install_machine(nullptr);
}
