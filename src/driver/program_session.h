// Program-wide state is grouped per subsystem; this puts every group back to the values
// of a fresh start (closing files and releasing fonts), for tests and fuzz targets.
#pragma once

void reset_program_state();

namespace platform {
class machine_interface;
}

// Installs a machine for as long as it lives, the program state fresh when it starts and
// released again when it ends: the machines of tests, fuzz targets and tools hold one.
class program_session {
public:
    explicit program_session(platform::machine_interface& machine);
    ~program_session();
    program_session(const program_session&) = delete;
    program_session& operator=(const program_session&) = delete;
};
