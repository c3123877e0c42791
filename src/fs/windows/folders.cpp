// Folders and attributes on Windows: what is at a target's name, its attributes, and the folders below a
// root.
#include <vector>

#include "fs/changes.h"
#include "fs/names.h"
#include "fs/windows/native.h"

namespace kvl::fs {

namespace {

using namespace windows;

// Walks root and the first count names below it, each a real folder, not a link to one.
NativeError realFoldersBelow(const std::string& root, const std::vector<std::string>& names,
                             std::size_t count, std::string& path) {
    path = root;
    for (std::size_t i = 0; i < count; ++i) {
        path = joined(path, names[i]);
        std::wstring wide;
        if (NativeError error = win32Path(path, wide))
            return error;
        NativeError error = 0;
        DWORD attributes = attributesOf(wide, error);
        if (error)
            return error;
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return ERROR_PATH_NOT_FOUND;
        // Where a folder should be, a link to one: Folder::openBelow tells it apart.
        if (isLink(wide, attributes))
            return ERROR_CANT_RESOLVE_FILENAME;
    }
    return 0;
}

} // namespace

NativeError findFile(const Folder& folder, std::string_view name, bool& found) {
    found = false;
    std::wstring path;
    if (NativeError error = pathOf(folder, name, path))
        return error == ERROR_PATH_NOT_FOUND ? 0 : error;
    NativeError error = 0;
    DWORD attributes = attributesOf(path, error);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return 0;
    if (error)
        return error;
    found = !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    return 0;
}

NativeError readAttributes(const Folder& folder, std::string_view name, std::uint32_t& out) {
    out = 0;
    std::wstring path;
    if (NativeError error = pathOf(folder, name, path))
        return error;
    NativeError error = 0;
    DWORD attributes = attributesOf(path, error);
    if (!error)
        out = attributes;
    return error;
}

NativeError clearAttributes(const Folder& folder, std::string_view name) {
    CountedChange counted;
    std::wstring path;
    if (NativeError error = pathOf(folder, name, path))
        return error;
    return ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) ? 0 : lastError();
}

// A folder is listed by its path here: toList changes nothing.
Folder Folder::openBelow(const std::string& root, std::string_view relative, NativeError& error, bool) {
    std::vector<std::string> names = folderNames(relative, "\\/");
    std::string path;
    error = realFoldersBelow(root, names, names.size(), path);
    if (error)
        return Folder();
    return open(root + std::string(relative), error);
}

// Reparse points are never walked through, so no other volume lies below a folder: it keeps its traits.
Folder Folder::openBelow(const Folder& from, std::string_view relative, NativeError& error, bool) {
    if (!from.isOpen()) {
        error = ERROR_PATH_NOT_FOUND;
        return Folder();
    }
    std::vector<std::string> names = folderNames(relative, "\\/");
    std::string path;
    error = realFoldersBelow(from.path(), names, names.size(), path);
    if (error)
        return Folder();
    return Folder(0, joined(from.path(), relative), from.traits_);
}

bool folderBelowExists(const Folder& from, std::string_view relative) {
    return from.isOpen() && folderBelowExists(from.path(), relative);
}

NativeError makeFolderBelow(const Folder& from, std::string_view relative) {
    if (!from.isOpen())
        return ERROR_PATH_NOT_FOUND;
    return makeFolderBelow(from.path(), relative);
}

bool folderBelowExists(const std::string& root, std::string_view relative) {
    std::vector<std::string> names = folderNames(relative, "\\/");
    std::string path;
    return realFoldersBelow(root, names, names.size(), path) == 0 && folderEnterable(path);
}

bool folderBelowEnterable(const Folder& folder) {
    return folder.isOpen() && folderEnterable(folder.path());
}

NativeError makeFolderBelow(const std::string& root, std::string_view relative) {
    CountedChange counted;
    std::vector<std::string> names = folderNames(relative, "\\/");
    std::string path = root;
    if (!names.empty()) {
        if (NativeError error = realFoldersBelow(root, names, names.size() - 1, path))
            return error;
        path = joined(path, names.back());
    }
    std::wstring wide;
    if (NativeError error = win32Path(path, wide))
        return error;
    return ::CreateDirectoryW(wide.c_str(), nullptr) ? 0 : lastError();
}

// Its permissions it inherits from its parent as Windows gives them; only the time is the source's. Not
// counted as a change: nothing read ahead is judged by a folder's own time.
NativeError finishMadeFolder(const Folder& source, const Folder& target) {
    std::wstring from;
    std::wstring to;
    if (NativeError error = win32Path(source.path(), from))
        return error;
    if (NativeError error = win32Path(target.path(), to))
        return error;
    WIN32_FILE_ATTRIBUTE_DATA facts{};
    if (!::GetFileAttributesExW(from.c_str(), GetFileExInfoStandard, &facts))
        return lastError();
    // A folder opens only with backup semantics.
    Handle folder(::CreateFileW(
        to.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!folder.valid())
        return lastError();
    return ::SetFileTime(folder.get(), nullptr, nullptr, &facts.ftLastWriteTime) ? 0 : lastError();
}

// No single look at a name answers both questions here, so the existence test follows the facts where they
// found nothing, as CopyOneFile would ask it.
NativeError readTargetFacts(const Folder& folder, std::string_view name, FileFacts& out, bool& absent) {
    absent = false;
    NativeError error = readFacts(folder, name, out);
    if (error == 0 || !isNotFound(error))
        return error;
    bool found = false;
    absent = findFile(folder, name, found) == 0 && !found;
    return error;
}

} // namespace kvl::fs
