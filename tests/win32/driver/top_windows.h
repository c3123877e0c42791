// Finding a program's windows from outside it, as a user sees them: visible top-level windows of one process.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

namespace kvl::driver {

using namespace std::chrono_literals;

// How long a window is waited for; wine on a loaded machine with two cores can take seconds.
inline constexpr std::chrono::milliseconds WindowWait = 20s;

std::string windowText(HWND window);
std::string className(HWND window);

std::vector<HWND> visibleTopWindows(DWORD processId);
// The first visible top-level window of the process that matches, once there is one; nullptr after wait.
HWND waitForTopWindow(DWORD processId, const std::function<bool(HWND)>& matches,
                      std::chrono::milliseconds wait = WindowWait);
HWND waitForTopWindowOfClass(DWORD processId, const std::wstring& windowClass,
                             std::chrono::milliseconds wait = WindowWait);

// Polls until condition holds; false when it still does not after wait.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds wait = WindowWait);

// The child (at any depth) that matches, or nullptr.
HWND findChild(HWND parent, const std::function<bool(HWND)>& matches);
HWND childWithText(HWND parent, const std::string& text);

} // namespace kvl::driver
