// Program-wide state is grouped per subsystem; this puts every group back to the values
// of a fresh start (closing files and releasing fonts), for tests and fuzz targets.
#pragma once

void reset_program_state();
