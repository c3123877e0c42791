/*
 * Takes the thread's messages off the queue and offers each to the registered window it belongs to
 * before the ordinary translating and dispatching. The program's loop waits for messages, while
 * dispatchPending handles what is there and returns; both go through dispatch, so they treat keys
 * alike.
 */
#include "message_pump.h"

#include <algorithm>

namespace kvl::win32 {

void MessagePump::addWindow(HWND window, HACCEL accelerators, KeyPreview preview) {
    windows_.push_back({window, accelerators, std::move(preview)});
}

void MessagePump::removeWindow(HWND window) {
    std::erase_if(windows_, [window](const Window& w) { return w.window == window; });
}

bool MessagePump::dispatchPending() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PM_REMOVE has taken WM_QUIT off the queue, so its exit code is kept here.
            exitCode_ = static_cast<int>(message.wParam);
            return false;
        }
        dispatch(message);
    }
    return true;
}

int MessagePump::run() {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        dispatch(message);
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : exitCode_;
}

void MessagePump::dispatch(MSG& message) {
    if (handledByWindow(message))
        return;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

bool MessagePump::handledByWindow(MSG& message) {
    // A handler may add or remove windows, so the one found is copied before it runs.
    auto owner = std::find_if(windows_.begin(), windows_.end(), [&message](const Window& w) {
        // IsChild finds controls at any depth. A message for no registered window goes straight to
        // the ordinary dispatch.
        return message.hwnd == w.window || ::IsChild(w.window, message.hwnd);
    });
    if (owner == windows_.end())
        return false;
    const Window window = *owner;
    if (window.preview && window.preview(message))
        return true;
    if (window.accelerators && ::TranslateAcceleratorW(window.window, window.accelerators, &message))
        return true;
    return ::IsDialogMessageW(window.window, &message);
}

} // namespace kvl::win32
