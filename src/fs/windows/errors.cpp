// What the Win32 error codes mean to the layer's callers, and their file error numbers in the prompts.
#include <array>

#include "fs/error_table.h"
#include "fs/windows/native.h"

namespace kvl::fs {

namespace {

// ERROR_INVALID_TIME: a time the target's volume cannot hold.
constexpr std::array<ErrorRow, 23> Rows{{
    {ERROR_PATH_NOT_FOUND, 76},
    {ERROR_INVALID_DRIVE, 76},
    {ERROR_BAD_NETPATH, 76},
    {ERROR_TOO_MANY_OPEN_FILES, 67},
    {ERROR_ACCESS_DENIED, 70},
    {ERROR_SHARING_VIOLATION, 70},
    {ERROR_LOCK_VIOLATION, 70},
    {ERROR_WRITE_PROTECT, 70},
    {ERROR_NOT_READY, 71},
    {ERROR_INVALID_NAME, 75},
    {ERROR_BAD_PATHNAME, 75},
    {ERROR_FILENAME_EXCED_RANGE, 75},
    {ERROR_DIRECTORY, 75},
    {ERROR_FILE_EXISTS, 75},
    {ERROR_ALREADY_EXISTS, 75},
    {ERROR_NO_UNICODE_TRANSLATION, 75},
    {ERROR_INVALID_TIME, 75},
    {ERROR_HANDLE_EOF, 62},
    {ERROR_DISK_FULL, 61},
    {ERROR_HANDLE_DISK_FULL, 61},
    {ERROR_CRC, 57},
    {ERROR_IO_DEVICE, 57},
    {ERROR_SEEK, 57},
}};

constexpr ErrorTable Table{ERROR_FILE_NOT_FOUND, Rows};

} // namespace

const ErrorTable& errorTable() {
    return Table;
}

// ERROR_DIRECTORY: the name is there but is no folder, as ENOTDIR on POSIX.
bool isNotFound(NativeError error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY ||
           error == ERROR_INVALID_DRIVE;
}

// Folder::openBelow's answer for a link to a folder where a folder should be.
bool isLinkInTheWay(NativeError error) {
    return error == ERROR_CANT_RESOLVE_FILENAME;
}

bool isShortage(NativeError error) {
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ||
           error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_NOT_ENOUGH_MEMORY ||
           error == ERROR_OUTOFMEMORY;
}

std::string systemMessage(NativeError error) {
    wchar_t buffer[512];
    DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(error), 0, buffer, sizeof buffer / sizeof buffer[0], nullptr);
    while (length > 0 &&
           (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' '))
        --length;
    return windows::narrow(std::wstring_view(buffer, length));
}

} // namespace kvl::fs
