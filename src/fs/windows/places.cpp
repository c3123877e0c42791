// Folders for what the program keeps: whether one may be written, and making one with its parents.
#include "fs/changes.h"
#include "fs/windows/native.h"

namespace kvl::fs {

namespace {

using namespace windows;

bool isFolder(const std::string& path) {
    std::wstring wide;
    if (win32Path(path, wide) != 0)
        return false;
    NativeError error = 0;
    DWORD attributes = attributesOf(wide, error);
    return error == 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

bool folderWritable(const std::string& path) {
    // Access rights on Windows are lists that no attribute shows: making a file is the one sure question. The
    // file has no life beyond the call.
    if (path.empty())
        return false;
    const std::wstring probe = temporaryPath(path);
    Handle file(::CreateFileW(probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                              nullptr));
    return file.valid();
}

NativeError makeFolders(const std::string& path) {
    CountedChange counted;
    NativeError last = 0;
    // Every parent is tried, the drive and a share's name too; those fail harmlessly.
    for (std::size_t at = path.find_first_of("\\/");; at = path.find_first_of("\\/", at + 1)) {
        std::wstring prefix;
        last = win32Path(path.substr(0, at), prefix);
        if (!last)
            last =
                ::CreateDirectoryW(prefix.c_str(), nullptr) ? 0 : static_cast<NativeError>(::GetLastError());
        if (at == std::string::npos)
            break;
    }
    return isFolder(path) ? 0 : (last ? last : ERROR_DIRECTORY);
}

} // namespace kvl::fs
