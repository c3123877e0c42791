// The list view of another process, read as LVM_ messages let a screen reader read it. Those messages take
// pointers into the list's own process, so the item and its text live in memory allocated there
// (VirtualAllocEx) and are read back with ReadProcessMemory.
#pragma once

#include <string>

#include <windows.h>

namespace kvl::driver {

class RemoteListView {
public:
    RemoteListView(HANDLE process, HWND list);
    RemoteListView(const RemoteListView&) = delete;
    RemoteListView& operator=(const RemoteListView&) = delete;
    ~RemoteListView();

    int count() const;
    int selectedCount() const;
    bool selected(int index) const;
    std::string text(int index) const;
    // The first visible row, and how many rows fit.
    int topIndex() const;
    int rowsPerPage() const;
    // The row's bounds in the list's client coordinates.
    RECT rowRect(int index) const;

private:
    HANDLE process_;
    HWND list_;
    void* remote_ = nullptr;
};

} // namespace kvl::driver
