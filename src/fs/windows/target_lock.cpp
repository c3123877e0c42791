// The target's lock on Windows: LockFileEx on a file in the target root, opened to be deleted with its last
// handle, so that Windows removes it and lets the lock go with its holder, however the holder ends.
#include <utility>

#include <windows.h>

#include "fs/fs.h"
#include "fs/windows/native.h"

namespace kvl::fs {

TargetLock::TargetLock(TargetLock&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), path_(std::move(other.path_)) {}

TargetLock& TargetLock::operator=(TargetLock&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

TargetLock::~TargetLock() {
    release();
}

void TargetLock::release() {
    if (handle_ == -1)
        return;
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = -1;
}

// Every opener shares delete, so that a second run opens the file a first run holds and finds it locked.
TargetLock TargetLock::take(const std::string& targetRoot, Outcome& outcome) {
    const std::string path = windows::joined(targetRoot, TargetLockName);
    std::wstring wide;
    if (windows::win32Path(path, wide) != 0) {
        outcome = Outcome::Unavailable;
        return {};
    }
    HANDLE file = ::CreateFileW(
        wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        outcome = Outcome::Unavailable;
        return {};
    }
    OVERLAPPED start{};
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) {
        outcome = ::GetLastError() == ERROR_LOCK_VIOLATION ? Outcome::Busy : Outcome::Unavailable;
        ::CloseHandle(file);
        return {};
    }
    outcome = Outcome::Held;
    return TargetLock(reinterpret_cast<std::intptr_t>(file), path);
}

} // namespace kvl::fs
