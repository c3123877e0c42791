#include "interrupt.h"

#include <atomic>

#include <windows.h>

namespace kvl::cli {

namespace {

std::atomic<bool> requested{false};

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI onControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    requested = true;
    return TRUE;
}

} // namespace

void catchInterrupts() {
    ::SetConsoleCtrlHandler(onControl, TRUE);
}

bool interruptRequested() {
    return requested;
}

} // namespace kvl::cli
