// What the Windows tests do to a tree beyond files and folders: attributes, links, files held open by another
// party, names taken as written, trees past MAX_PATH, and whether wine stands in for Windows.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "copy_test_support.h"
#include "fs/fs.h"

namespace kvl::test {

inline std::wstring wide(std::string_view text) {
    std::wstring out(text.size(), L'\0');
    int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                     static_cast<int>(out.size()));
    out.resize(static_cast<std::size_t>(std::max(size, 0)));
    return out;
}

inline std::string narrow(std::wstring_view text) {
    std::string out(text.size() * 3, '\0');
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                     static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(static_cast<std::size_t>(std::max(size, 0)));
    return out;
}

inline void setAttributes(const std::string& path, DWORD attributes) {
    ASSERT_TRUE(::SetFileAttributesW(wide(path).c_str(), attributes)) << path << ": " << ::GetLastError();
}

inline DWORD attributesOf(const std::string& path) {
    return ::GetFileAttributesW(wide(path).c_str());
}

// A symbolic link to a folder, a reparse point; false where none could be made (wine 8 answers success but
// makes nothing).
inline bool makeFolderLink(const std::string& target, const std::string& at) {
    const DWORD flags = SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (!::CreateSymbolicLinkW(wide(at).c_str(), wide(target).c_str(), flags))
        return false;
    DWORD attributes = attributesOf(at);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

constexpr const char* NoFolderLinkReason = "no symbolic link to a folder could be made here";

// A file opened by another party that shares nothing, so every other open, move and delete of it fails.
class HeldOpen {
public:
    explicit HeldOpen(const std::string& path)
        : handle_(::CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                0, nullptr)) {}
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    ~HeldOpen() { release(); }
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release() {
        if (held())
            ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// A file or folder made through a \\?\ path, so its name is taken as written: names that Win32's parsing
// would turn into a device ("aux.c", "CON") or into another name (a trailing dot or blank). False where none
// is made.
inline bool makeLiteralFile(const std::string& path, std::string_view bytes) {
    HANDLE file = ::CreateFileW((L"\\\\?\\" + wide(path)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool complete = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    ::CloseHandle(file);
    return complete;
}

inline bool makeLiteralFolder(const std::string& path) {
    return ::CreateDirectoryW((L"\\\\?\\" + wide(path)).c_str(), nullptr);
}

// Removes a folder and everything below it through \\?\ paths: std::filesystem here stops at MAX_PATH.
inline void removeLongTree(const std::string& folder) {
    const std::wstring path = L"\\\\?\\" + wide(folder);
    WIN32_FIND_DATAW entry{};
    HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring_view name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::string below = folder + "\\" + narrow(name);
            const DWORD attributes = entry.dwFileAttributes;
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // A link goes alone; what it leads to stays.
                const std::wstring link = L"\\\\?\\" + wide(below);
                if (!::RemoveDirectoryW(link.c_str()))
                    ::DeleteFileW(link.c_str());
            } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeLongTree(below);
            } else {
                const std::wstring file = L"\\\\?\\" + wide(below);
                ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(file.c_str());
            }
        } while (::FindNextFileW(search, &entry));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(path.c_str());
}

// Removes the folder through \\?\ paths when it goes, before the TempTree that holds it tries with
// std::filesystem, which opens a device for a name such as "CON".
class LongTreeRemoval {
public:
    explicit LongTreeRemoval(std::string folder) : folder_(std::move(folder)) {}
    LongTreeRemoval(const LongTreeRemoval&) = delete;
    LongTreeRemoval& operator=(const LongTreeRemoval&) = delete;
    ~LongTreeRemoval() { removeLongTree(folder_); }

private:
    std::string folder_;
};

// Wine leaves a few of Windows's refusals out; its ntdll names itself.
inline bool underWine() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

} // namespace kvl::test
