// Holds the test session's wine desktop open from one program to the next: wine closes a desktop a second or
// two after its last program ends, and a program started while it closes has its first window refused.
#include <windows.h>

int main() {
    // A message-only window joins the desktop without being shown, listed or given the focus.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr)
        return 1;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&message);
    return 0;
}
