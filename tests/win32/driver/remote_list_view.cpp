/*
 * Reads a list view in another process. Counts, states and positions come back as plain message
 * results; texts and row bounds go through one block allocated in that process, which is written,
 * filled by the list and read back. Since text and rowRect share the block and each overwrites it,
 * calls on one object must not overlap.
 */
#include "remote_list_view.h"

#include <commctrl.h>

#include "ui/win32/wide_text.h"

namespace kvl::driver {

namespace {

// An item and room for the longest text a report line can have behind it.
constexpr std::size_t TextCapacity = 32768;
// The item lies at the start of the block and its text right behind it, so a single allocation
// serves both.
constexpr std::size_t RemoteBytes = sizeof(LVITEMW) + TextCapacity * sizeof(wchar_t);

} // namespace

// The process handle is kept but not closed by this class; it has to stay valid until the
// destructor has released the block.
RemoteListView::RemoteListView(HANDLE process, HWND list)
    : process_(process), list_(list),
      remote_(::VirtualAllocEx(process, nullptr, RemoteBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}

RemoteListView::~RemoteListView() {
    if (remote_)
        ::VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
}

int RemoteListView::count() const {
    return static_cast<int>(::SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
}

int RemoteListView::selectedCount() const {
    return static_cast<int>(::SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0));
}

bool RemoteListView::selected(int index) const {
    return ::SendMessageW(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) & LVIS_SELECTED;
}

int RemoteListView::topIndex() const {
    return static_cast<int>(::SendMessageW(list_, LVM_GETTOPINDEX, 0, 0));
}

int RemoteListView::rowsPerPage() const {
    return static_cast<int>(::SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0));
}

std::string RemoteListView::text(int index) const {
    if (!remote_)
        return {};
    // An address in the other process: good for arithmetic and for ReadProcessMemory, but not to
    // be dereferenced here.
    auto* remoteText = static_cast<char*>(remote_) + sizeof(LVITEMW);
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = reinterpret_cast<LPWSTR>(remoteText);
    item.cchTextMax = static_cast<int>(TextCapacity);
    ::WriteProcessMemory(process_, remote_, &item, sizeof item, nullptr);
    // The row goes in wParam and the column in iSubItem. The result is the number of characters
    // without the terminator, so only that many are read back.
    const auto length = static_cast<std::size_t>(::SendMessageW(
        list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote_)));
    std::wstring text(length, L'\0');
    ::ReadProcessMemory(process_, remoteText, text.data(), length * sizeof(wchar_t), nullptr);
    return win32::utf8(text);
}

} // namespace kvl::driver

namespace kvl::driver {

RECT RemoteListView::rowRect(int index) const {
    RECT bounds{};
    // LVM_GETITEMRECT takes the wanted part of the row from left, so this must be set before the
    // rectangle is written across; the list then overwrites it with the real edge.
    bounds.left = LVIR_BOUNDS;
    if (!remote_)
        return bounds;
    ::WriteProcessMemory(process_, remote_, &bounds, sizeof bounds, nullptr);
    ::SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote_));
    ::ReadProcessMemory(process_, remote_, &bounds, sizeof bounds, nullptr);
    return bounds;
}

} // namespace kvl::driver
