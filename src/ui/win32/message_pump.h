// The one way messages reach the windows, from the program's own loop and from inside a run's yield alike, so
// that a window's keys work the same whether a run is going or not: its key preview first, then its menu
// shortcuts, then the dialog keys (Tab, Enter on the default button), then the window procedure.
#pragma once

#include <functional>
#include <vector>

#include <windows.h>

namespace kvl::win32 {

class MessagePump {
public:
    // Answers true when it has handled the message, which then goes no further.
    using KeyPreview = std::function<bool(const MSG&)>;

    // For the messages of window and its controls; accelerators and preview may be empty.
    void addWindow(HWND window, HACCEL accelerators, KeyPreview preview = {});
    void removeWindow(HWND window);

    // Handles every message waiting; false when the program was asked to quit.
    bool dispatchPending();
    // Until the program is asked to quit; answers the exit code it was given.
    int run();

private:
    struct Window {
        HWND window;
        HACCEL accelerators;
        KeyPreview preview;
    };

    void dispatch(MSG& message);
    bool handledByWindow(MSG& message);

    std::vector<Window> windows_;
    int exitCode_ = 0;
};

} // namespace kvl::win32
