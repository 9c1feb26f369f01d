#include "platform/host/reset_line.h"

namespace platform {

namespace {

// Thrown by pull_reset_line alone and caught by run_until_reset alone.
struct reset_pulled {};

}  // namespace

void pull_reset_line() { throw reset_pulled{}; }

after_run run_until_reset(const std::function<void()>& program) {
    try {
        program();
    } catch (const reset_pulled&) {
        return after_run::run_again;
    }
    return after_run::end;
}

}  // namespace platform
