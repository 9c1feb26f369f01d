// Makes the terminal monitor for standard output, choosing its graphics.
#pragma once

#include "platform/monitors/select.h"

namespace platform {

monitor_choice open_terminal_monitor(const monitor_surroundings& surroundings);

}  // namespace platform
