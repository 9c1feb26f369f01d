#include "driver/start_up.h"
#include "dvi/interpreter.h"
#include "platform/host/host_machine.h"

int main(int argc, char** argv) {
    platform::install_host_machine();
    start_up(argc, argv);
    command_loop();
}
