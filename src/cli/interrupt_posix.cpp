#include "interrupt.h"

#include <atomic>
#include <csignal>

namespace kvl::cli {

namespace {

// Lock-free, so the handler may set it on whichever thread takes the signal.
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onSignal(int) {
    requested = true;
}

} // namespace

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Calls under way go on: the stop is taken between files and between the pieces of a copy.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

bool interruptRequested() {
    return requested;
}

} // namespace kvl::cli
