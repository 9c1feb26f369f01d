// The host machine's exit: a break runs the program's break handler, and every end gives
// the terminal and the monitors back before the process ends, also when a library ends
// the process itself (Xlib when the display goes away).
#pragma once

#include <string>

#include "platform/console/console.h"
#include "platform/host/host_display.h"
#include "platform/machine.h"

namespace platform {

class host_exit {
public:
    // Lives as long as the console and the display it gives back.
    host_exit(platform::console& console, host_display& display);
    ~host_exit();
    host_exit(const host_exit&) = delete;
    host_exit& operator=(const host_exit&) = delete;

    void set_break_handler(break_handler_fn handler) { break_handler_ = handler; }
    // Once a break runs, the program ends, replaying or not.
    bool breaking() const { return breaking_; }
    // A message of the program (standard error), and a wait for the person, by which what
    // was told has been before the person's eyes.
    void told_message() { message_unread_ = true; }
    void waited() { message_unread_ = false; }
    // Whether the program ends on a message that no terminal shows: standard error is not
    // one (a desktop launcher's), and no break ended it.
    bool ends_on_unread_message() const { return message_unread_ && !breaking_ && !stderr_is_terminal_; }
    // A break, the end of input or of output: the program's break handler, which ends it.
    [[noreturn]] void run_break();
    // A part of the machine failed: the program ends as on a break, the message written
    // once the monitors have given the screen back.
    [[noreturn]] void fail(const std::string& message);
    [[noreturn]] void end(int status);

private:
    void give_back();
    static void give_back_at_exit();
    static inline host_exit* exiting_ = nullptr;

    platform::console& console_;
    host_display& display_;
    break_handler_fn break_handler_ = nullptr;
    bool breaking_ = false;
    bool message_unread_ = false;
    bool stderr_is_terminal_;
    std::string last_words_;
};

}  // namespace platform
