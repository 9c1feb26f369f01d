// Children that may run for long (mktexpk making a font, a converter) in a process group
// of their own: a break then ends them and everything they started, not only the wait for
// them. On the terminal they are no longer in its foreground group, so Ctrl-C reaches
// this program alone, which ends the group itself.
#pragma once

#include <functional>
#include <string>

namespace platform {

struct child_group_run {
    bool broken = false;  // a break ended the group before the child was done
    int status = -1;      // the child's wait status once it was done
    std::string output;   // what the child wrote to its standard output
};

// Forks a child that leads a process group of its own and runs `child` there (which may
// exec another program), with its standard output collected and the break signals at
// their defaults; every process it starts stays in the group. `while_waiting` is called
// between looks at the child, at least every 50 ms (a window's events). A break arriving
// meanwhile (SIGINT, SIGTERM or SIGHUP: break_arrived) ends the whole group, SIGTERM first
// and SIGKILL after a grace, and the run comes back broken with the break still pending
// for the machine's check_break. In a program that catches none of the three, the signal
// ends the program by its default once the group is ended.
child_group_run run_child_group(const std::function<void()>& child,
                                const std::function<void()>& while_waiting = {});

}  // namespace platform
