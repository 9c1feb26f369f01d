// The machine the program runs on: the emulated card (or none), the console on standard
// input and the terminal, the monitor and snapshots that show the card's picture, host
// files for DOS names, and the process's environment. Its rooms, each in a file of its
// own: the display (host_display: card, monitors, status), the input (host_input:
// console, breaks, window keys), the files (host_files: DOS names, the TeX drive and its
// progress), the documents (host_documents: watch, replay) and the exit (host_exit), with
// the reset line (reset_line.h) that runs the program again.
#pragma once

#include <memory>
#include <optional>

#include "platform/host/host_settings.h"
#include "platform/machine.h"
#include "platform/monitors/monitor.h"
#include "platform/monitors/snapshot_writer.h"

namespace platform {

// Builds the host machine from its settings and installs it; it lives until the program
// ends. A setting it cannot use ends the program at once, with a message and status 1.
void install_host_machine();

// A host machine of the given parts (the card and the TeX drive as the settings say), on
// the process's standard streams; the break signals are its own until it is destroyed.
// Watching, it serves the document from copies and pulls its reset line
// (platform/host/reset_line.h) when the document changes.
std::unique_ptr<machine_interface> make_host_machine(const host_settings& settings,
                                                     std::unique_ptr<monitor> chosen,
                                                     std::optional<snapshot_writer> snapshots,
                                                     bool watch = false);

}  // namespace platform
