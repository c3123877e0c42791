// What the Windows files of the file-system layer share, for them only: the paths handed to Win32, times,
// handles and temporary names (native.cpp), beside the text conversion of wide_text.h.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

#include "fs/fs.h"
#include "fs/wide_text.h"

namespace kvl::fs::windows {

// The path as Win32 calls take it, with the \\?\ prefix that the callers of the layer never see: an absolute
// path with nothing to resolve gets it as written, so that listed names are the files they name; any other
// path past MAX_PATH is made absolute first.
NativeError win32Path(std::string_view path, std::wstring& out);

// folder & name, with one separator between them.
std::string joined(std::string_view folder, std::string_view name);

// The Win32 path of a name in an open folder.
NativeError pathOf(const Folder& folder, std::string_view name, std::wstring& out);

// The next name of the layer's pattern (isTemporaryName) in folder, short enough to fit beside any file
// there.
std::wstring temporaryPath(std::string_view folder);

// Whether an entry, or the entry at path with these attributes, is a link to elsewhere.
bool isLink(const WIN32_FIND_DATAW& entry);
bool isLink(const std::wstring& path, DWORD attributes);

// The attributes of path, or INVALID_FILE_ATTRIBUTES with error set.
DWORD attributesOf(const std::wstring& path, NativeError& error);

inline NativeError lastError() {
    return static_cast<NativeError>(::GetLastError());
}

// FILETIME counts 100 ns ticks from 1601; every one of its values is a FileTime.
FileTime timeOf(const FILETIME& time);
// False for a time FILETIME cannot hold: before 1601, or beyond the largest that SetFileTime takes.
bool toFiletime(FileTime time, FILETIME& out);

// The name of the volume's file system (fileSystemName), and its traits.
std::string fileSystemNameAt(const std::wstring& folder);
FileSystemTraits traitsAt(const std::wstring& folder);

// Closes the handle when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (valid())
            ::CloseHandle(handle_);
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace kvl::fs::windows
