// The Windows half of FileReader: ReadFile at an offset on a handle opened for a sequential scan. Holes are
// not looked for: a sparse file reads as its zeros.
#include <algorithm>

#include "fs/windows/native.h"

namespace kvl::fs {

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

FileReader::FileReader(FileReader&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
    if (this != &other) {
        if (isOpen())
            ::CloseHandle(handleOf(handle_));
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

FileReader::~FileReader() {
    if (isOpen())
        ::CloseHandle(handleOf(handle_));
}

// Others may go on reading, writing and renaming: the comparison only reads, and a change shows in its bytes.
FileReader FileReader::open(const Folder& folder, std::string_view name, FileFacts& out, NativeError& error) {
    std::wstring path;
    if ((error = windows::pathOf(folder, name, path)) != 0)
        return {};
    HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = windows::lastError();
        return {};
    }
    FileReader reader(reinterpret_cast<std::intptr_t>(file));
    BY_HANDLE_FILE_INFORMATION facts{};
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        error = ERROR_ACCESS_DENIED;
        return {};
    }
    if (!::GetFileInformationByHandle(file, &facts)) {
        error = windows::lastError();
        return {};
    }
    out.modified = windows::timeOf(facts.ftLastWriteTime);
    out.length = (static_cast<std::uint64_t>(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow;
    return reader;
}

NativeError FileReader::read(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) const {
    got = 0;
    while (got < size) {
        OVERLAPPED at{};
        const std::uint64_t from = offset + got;
        at.Offset = static_cast<DWORD>(from & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - got, 1u << 30));
        DWORD count = 0;
        if (!::ReadFile(handleOf(handle_), buffer + got, wanted, &count, &at)) {
            const NativeError error = windows::lastError();
            if (error == ERROR_HANDLE_EOF)
                break;
            return error;
        }
        if (count == 0)
            break;
        got += count;
    }
    return 0;
}

std::uint64_t FileReader::dataFrom(std::uint64_t offset) const {
    return offset;
}

void FileReader::willRead(std::uint64_t, std::size_t) const {}

} // namespace kvl::fs
