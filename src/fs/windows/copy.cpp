// The fail-safe copy of the Windows file-system layer: the bytes go to a file of a temporary name that takes
// the target's place only once it is complete.
#include "fs/changes.h"
#include "fs/content_hash.h"
#include "fs/windows/native.h"

namespace kvl::fs {

namespace {

using namespace windows;

// Removes the temporary file unless the copy reached its move; CopyFileW may have made it read-only.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (path_.empty() || kept_)
            return;
        ::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path_.c_str());
    }
    void hold(std::wstring path) { path_ = std::move(path); }
    const std::wstring& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::wstring path_;
    bool kept_ = false;
};

// CopyFileW gives the copy the source's contents, time and attributes, as the platform's whole-file copy
// does.
NativeError copyToTemporary(const std::wstring& source, const Folder& targetFolder,
                            TemporaryFile& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring path = temporaryPath(targetFolder.path());
        if (::CopyFileW(source.c_str(), path.c_str(), TRUE)) {
            temporary.hold(std::move(path));
            return 0;
        }
        NativeError error = lastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return error;
    }
    return ERROR_FILE_EXISTS;
}

// Memory for reads that bypass the cache: VirtualAlloc gives page-aligned memory, and a length of whole
// megabytes is a multiple of every sector size, as FILE_FLAG_NO_BUFFERING asks of both.
class IoBuffer {
public:
    static constexpr DWORD Size = 1024 * 1024;
    IoBuffer() : bytes_(::VirtualAlloc(nullptr, Size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
    IoBuffer(const IoBuffer&) = delete;
    IoBuffer& operator=(const IoBuffer&) = delete;
    ~IoBuffer() {
        if (bytes_)
            ::VirtualFree(bytes_, 0, MEM_RELEASE);
    }
    void* get() const { return bytes_; }

private:
    void* bytes_;
};

NativeError createTemporary(const Folder& targetFolder, TemporaryFile& temporary, HANDLE& out) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring path = temporaryPath(targetFolder.path());
        out = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
        if (out != INVALID_HANDLE_VALUE) {
            temporary.hold(std::move(path));
            return 0;
        }
        NativeError error = lastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return error;
    }
    return ERROR_FILE_EXISTS;
}

// The whole-file copy shows no byte: here every byte passes through a buffer and into the hash, and the copy
// is flushed to the device, so that it can be read back from there. It then carries the source's time and
// attributes as CopyFileW's copy does.
NativeError copyHashing(HANDLE in, const BY_HANDLE_FILE_INFORMATION& facts, const Folder& targetFolder,
                        TemporaryFile& temporary, IoBuffer& buffer, ContentHash& read) {
    HANDLE created = INVALID_HANDLE_VALUE;
    if (NativeError error = createTemporary(targetFolder, temporary, created))
        return error;
    Handle out(created);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(in, buffer.get(), IoBuffer::Size, &got, nullptr))
            return lastError();
        if (got == 0)
            break;
        read.add(buffer.get(), got);
        DWORD written = 0;
        if (!::WriteFile(out.get(), buffer.get(), got, &written, nullptr))
            return lastError();
        if (written != got)
            return ERROR_WRITE_FAULT;
    }
    if (!::SetFileTime(out.get(), nullptr, nullptr, &facts.ftLastWriteTime) || !::FlushFileBuffers(out.get()))
        return lastError();
    return 0;
}

// A second handle that bypasses the cache reads what the device holds; a file system that refuses such a
// handle is read through the cache its flush has just written out.
HANDLE openReadBack(const std::wstring& path) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_INVALID_PARAMETER)
        return file;
    return ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

NativeError hashReadBack(const std::wstring& path, IoBuffer& buffer, ContentHash& back) {
    Handle file(openReadBack(path));
    if (!file.valid())
        return lastError();
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer.get(), IoBuffer::Size, &got, nullptr))
            return lastError();
        if (got == 0)
            return 0;
        back.add(buffer.get(), got);
    }
}

NativeError copyVerified(HANDLE in, const BY_HANDLE_FILE_INFORMATION& facts, const Folder& targetFolder,
                         TemporaryFile& temporary) {
    IoBuffer buffer;
    if (!buffer.get())
        return ERROR_NOT_ENOUGH_MEMORY;
    ContentHash read;
    if (NativeError error = copyHashing(in, facts, targetFolder, temporary, buffer, read))
        return error;
    ContentHash back;
    if (NativeError error = hashReadBack(temporary.path(), buffer, back))
        return error;
    if (!(back == read))
        return CopyNotVerified;
    const DWORD carried = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                          FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    DWORD attributes = facts.dwFileAttributes & carried;
    if (!::SetFileAttributesW(temporary.path().c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL))
        return lastError();
    return 0;
}

bool sameInstant(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// The copy must be as long as the source and carry its time, whatever the file system did with it. The time
// is only set when it differs: a read-only copy may refuse it under some file systems.
NativeError confirmCopy(const std::wstring& copy, const BY_HANDLE_FILE_INFORMATION& source) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(copy.c_str(), GetFileExInfoStandard, &data))
        return lastError();
    if (data.nFileSizeHigh != source.nFileSizeHigh || data.nFileSizeLow != source.nFileSizeLow)
        return ERROR_HANDLE_EOF;
    if (sameInstant(data.ftLastWriteTime, source.ftLastWriteTime))
        return 0;
    Handle file(::CreateFileW(copy.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.valid())
        return lastError();
    return ::SetFileTime(file.get(), nullptr, nullptr, &source.ftLastWriteTime) ? 0 : lastError();
}

// Sharing keeps writers out, but not a change of time: the copy's contents must match the time it carries.
NativeError confirmUnchanged(HANDLE source, const BY_HANDLE_FILE_INFORMATION& before) {
    BY_HANDLE_FILE_INFORMATION after{};
    if (!::GetFileInformationByHandle(source, &after))
        return lastError();
    if (after.nFileSizeHigh != before.nFileSizeHigh || after.nFileSizeLow != before.nFileSizeLow ||
        !sameInstant(after.ftLastWriteTime, before.ftLastWriteTime))
        return SourceChanged;
    return 0;
}

// Where the volume keeps coarse times, the one the file system made of the source's must lie within its
// resolution; beyond it the time is one the volume cannot hold (FAT's years run from 1980 to 2107).
NativeError confirmTimeKept(const std::wstring& path, const FILETIME& modified, TimeResolution resolution) {
    if (!canHold(resolution, timeOf(modified)))
        return ERROR_INVALID_TIME;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return lastError();
    return sameTime(timeOf(data.ftLastWriteTime), timeOf(modified), resolution) ? 0 : ERROR_INVALID_TIME;
}

// After the move, on the final name: set again where the file system stamped the moved file anew.
NativeError keepTimeAtName(const std::wstring& path, const FILETIME& modified, TimeResolution resolution) {
    if (confirmTimeKept(path, modified, resolution) == 0)
        return 0;
    Handle file(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid())
        return lastError();
    if (!::SetFileTime(file.get(), nullptr, nullptr, &modified))
        return lastError();
    return confirmTimeKept(path, modified, resolution);
}

// A folder in the file's place is no matter of permission but of the path, as the POSIX side finds it.
NativeError moveError(const std::wstring& target) {
    NativeError error = lastError();
    NativeError ignored = 0;
    DWORD attributes = attributesOf(target, ignored);
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_DIRECTORY;
    return error;
}

bool hasNoHardLinks(NativeError error) {
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED || error == ERROR_TOO_MANY_LINKS;
}

bool moveInto(const std::wstring& from, const std::wstring& to) {
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// Puts the temporary at the target's name, the old target kept at kept first (when kept is not empty): a hard
// link, or where the volume has none (FAT, exFAT) the file moved there and moved back should the temporary
// then fail to take its place.
NativeError replaceKeeping(const std::wstring& temporary, const std::wstring& target,
                           const std::wstring& kept) {
    if (kept.empty() || ::CreateHardLinkW(kept.c_str(), target.c_str(), nullptr))
        return moveInto(temporary, target) ? 0 : moveError(target);
    NativeError linkError = lastError();
    if (linkError == ERROR_FILE_NOT_FOUND)
        return moveInto(temporary, target) ? 0 : moveError(target);
    if (!hasNoHardLinks(linkError) || !::MoveFileW(target.c_str(), kept.c_str()))
        return VersionNotKept;
    if (moveInto(temporary, target))
        return 0;
    NativeError error = moveError(target);
    ::MoveFileW(kept.c_str(), target.c_str());
    return error;
}

} // namespace

NativeError copyReplacing(const Folder& sourceFolder, std::string_view sourceName, const Folder& targetFolder,
                          std::string_view targetName, const Folder* keepIn, bool verify) {
    CountedChange counted;
    std::wstring source;
    std::wstring target;
    std::wstring kept;
    if (keepIn)
        if (NativeError error = pathOf(*keepIn, targetName, kept))
            return error;
    if (NativeError error = pathOf(sourceFolder, sourceName, source))
        return error;
    if (NativeError error = pathOf(targetFolder, targetName, target))
        return error;
    // Held open without write sharing, the source cannot change between its facts and its copy.
    Handle in(::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
    if (!in.valid())
        return lastError();
    BY_HANDLE_FILE_INFORMATION facts{};
    if (!::GetFileInformationByHandle(in.get(), &facts))
        return lastError();

    TemporaryFile temporary;
    if (NativeError error = verify ? copyVerified(in.get(), facts, targetFolder, temporary)
                                   : copyToTemporary(source, targetFolder, temporary))
        return error;
    if (NativeError error = confirmUnchanged(in.get(), facts))
        return error;
    if (NativeError error = confirmCopy(temporary.path(), facts))
        return error;
    TimeResolution resolution = targetFolder.timeResolution();
    bool coarse = resolution != ExactTimes;
    if (coarse)
        if (NativeError error = confirmTimeKept(temporary.path(), facts.ftLastWriteTime, resolution))
            return error;
    // The move replaces a link at the target itself, never what it points to.
    if (NativeError error = replaceKeeping(temporary.path(), target, kept))
        return error;
    temporary.keep();
    return coarse ? keepTimeAtName(target, facts.ftLastWriteTime, resolution) : 0;
}

} // namespace kvl::fs
