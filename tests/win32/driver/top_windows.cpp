/*
 * Finds windows by polling: waitUntil repeats a condition, waitForTopWindow uses it to list the
 * process's visible windows afresh on each try, and the search by class builds on that. Child
 * windows are searched once, without waiting, so their parent has to be complete by then.
 */
#include "top_windows.h"

#include <thread>

#include "ui/win32/wide_text.h"

namespace kvl::driver {

std::string windowText(HWND window) {
    // WM_GETTEXT rather than GetWindowTextW, which does not ask a control of another process for its text.
    const auto length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // WM_GETTEXT counts the terminator in the buffer size but not in its result: "OK" needs 3
    // characters and returns 2, and the resize then drops the spare one.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied =
        ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return win32::utf8(text);
}

std::string className(HWND window) {
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return win32::utf8(name);
}

// The callback captures nothing, as EnumWindows takes a plain function pointer; the search reaches
// it through the LPARAM.
std::vector<HWND> visibleTopWindows(DWORD processId) {
    struct Search {
        DWORD processId;
        std::vector<HWND> found;
    } search{processId, {}};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) {
            auto& search = *reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == search.processId && ::IsWindowVisible(window))
                search.found.push_back(window);
            // TRUE keeps the enumeration going, so windows of other processes are just passed
            // over.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    // The condition is tested before the clock, so it runs at least once even with a wait of zero.
    // The time it takes itself is not cut short: a slow condition can overrun the wait.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

HWND waitForTopWindow(DWORD processId, const std::function<bool(HWND)>& matches,
                      std::chrono::milliseconds wait) {
    HWND found = nullptr;
    waitUntil(
        [&] {
            for (HWND window : visibleTopWindows(processId))
                if (matches(window)) {
                    found = window;
                    return true;
                }
            return false;
        },
        wait);
    return found;
}

HWND waitForTopWindowOfClass(DWORD processId, const std::wstring& windowClass,
                             std::chrono::milliseconds wait) {
    const std::string name = win32::utf8(windowClass);
    return waitForTopWindow(
        processId, [&](HWND window) { return className(window) == name; }, wait);
}

// Depth first: a child is tested before its own children, and these before its next sibling, so
// the first match in that order wins.
HWND findChild(HWND parent, const std::function<bool(HWND)>& matches) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (matches(child))
            return child;
        if (HWND below = findChild(child, matches))
            return below;
    }
    return nullptr;
}

// The whole text has to be equal, including any & that marks an access key. An empty text finds
// the first child without one.
HWND childWithText(HWND parent, const std::string& text) {
    return findChild(parent, [&](HWND child) { return windowText(child) == text; });
}

} // namespace kvl::driver
