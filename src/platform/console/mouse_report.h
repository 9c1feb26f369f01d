// What a terminal reports of its mouse once asked to (xterm's button-event tracking): the
// machine's own input, which never reaches the previewer as a key.
#pragma once

namespace platform {

struct mouse_report {
    enum kind_t {
        press,       // a button went down
        release,     // a button came up
        drag,        // the pointer moved with a button down
        wheel_up,    // one step of the wheel away from the reader
        wheel_down,  // one step towards the reader
        other,       // a button or wheel of no use here
    } kind = other;
    int button = 0;  // 0 the left, 1 the middle, 2 the right one; for press, release and drag
    int column = 1;  // the cell under the pointer, 1-based as cursor positioning counts
    int row = 1;
    bool operator==(const mouse_report&) const = default;
};

}  // namespace platform
