// The fail-safe copy of the Windows file-system layer: the bytes go to a file of a temporary name that takes
// the target's place only once it is complete.
#include <algorithm>
#include <vector>

#include "fs/changes.h"
#include "fs/content_hash.h"
#include "fs/copy_pieces.h"
#include "fs/windows/native.h"

// After windows.h, whose types it takes.
#include <winioctl.h>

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

// What CopyFileExW's progress routine is given: the bytes it had moved when it last called.
struct Progress {
    CopyPieces& pieces;
    LONGLONG moved = 0;
};

DWORD CALLBACK askBetweenPieces(LARGE_INTEGER, LARGE_INTEGER transferred, LARGE_INTEGER, LARGE_INTEGER, DWORD,
                                DWORD, HANDLE, HANDLE, LPVOID data) {
    Progress& progress = *static_cast<Progress*>(data);
    const LONGLONG moved = transferred.QuadPart - progress.moved;
    progress.moved = transferred.QuadPart;
    return progress.pieces.passed(static_cast<std::uint64_t>(moved)) ? PROGRESS_CONTINUE : PROGRESS_CANCEL;
}

// CopyFileExW gives the copy the source's contents, time and attributes, as the platform's whole-file copy
// does; between its pieces its progress routine asks the copy's goOn.
NativeError copyToTemporary(const std::wstring& source, const Folder& targetFolder, TemporaryFile& temporary,
                            CopyPieces& pieces) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring path = temporaryPath(targetFolder.path());
        Progress progress{pieces};
        if (::CopyFileExW(source.c_str(), path.c_str(), pieces.asks() ? askBetweenPieces : nullptr, &progress,
                          nullptr, COPY_FILE_FAIL_IF_EXISTS)) {
            temporary.hold(std::move(path));
            return 0;
        }
        NativeError error = lastError();
        if (error == ERROR_REQUEST_ABORTED) {
            // Removed by the cancel already, as a rule.
            temporary.hold(std::move(path));
            return CopyStopped;
        }
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return error;
    }
    return ERROR_FILE_EXISTS;
}

// What CopyFileW would carry of the source's attributes; the sparse one is the file system's to give.
constexpr DWORD CarriedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A new file of the layer's temporary pattern, open for writing.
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

// The parts of the source that hold data, in order.
NativeError allocatedRanges(HANDLE in, LONGLONG length, std::vector<FILE_ALLOCATED_RANGE_BUFFER>& ranges) {
    ranges.clear();
    FILE_ALLOCATED_RANGE_BUFFER query{};
    query.Length.QuadPart = length;
    FILE_ALLOCATED_RANGE_BUFFER answer[64];
    for (;;) {
        DWORD bytes = 0;
        const BOOL whole = ::DeviceIoControl(in, FSCTL_QUERY_ALLOCATED_RANGES, &query, sizeof query, answer,
                                             sizeof answer, &bytes, nullptr);
        if (!whole && ::GetLastError() != ERROR_MORE_DATA)
            return lastError();
        const DWORD count = bytes / sizeof answer[0];
        ranges.insert(ranges.end(), answer, answer + count);
        if (whole || count == 0)
            return 0;
        const LONGLONG end = answer[count - 1].FileOffset.QuadPart + answer[count - 1].Length.QuadPart;
        query.FileOffset.QuadPart = end;
        query.Length.QuadPart = length - end;
    }
}

OVERLAPPED at(LONGLONG offset) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return place;
}

NativeError copyRange(HANDLE in, HANDLE out, LONGLONG offset, LONGLONG length, std::vector<char>& buffer,
                      ContentHash* hash, CopyPieces& pieces) {
    while (length > 0) {
        const DWORD wanted =
            static_cast<DWORD>(std::min<LONGLONG>(length, static_cast<LONGLONG>(buffer.size())));
        DWORD read = 0;
        OVERLAPPED from = at(offset);
        if (!::ReadFile(in, buffer.data(), wanted, &read, &from))
            return lastError();
        // The source ends early: it was cut short since its facts were taken.
        if (read == 0)
            return SourceChanged;
        if (hash)
            hash->add(buffer.data(), read);
        DWORD written = 0;
        OVERLAPPED to = at(offset);
        if (!::WriteFile(out, buffer.data(), read, &written, &to))
            return lastError();
        if (written != read)
            return ERROR_WRITE_FAULT;
        offset += read;
        length -= read;
        if (!pieces.passed(read))
            return CopyStopped;
    }
    return 0;
}

// hash, where given, takes every byte of the file in order, the zeros between the ranges included.
NativeError writeRanges(HANDLE in, HANDLE out, const std::vector<FILE_ALLOCATED_RANGE_BUFFER>& ranges,
                        LARGE_INTEGER length, const FILETIME& modified, bool sparse, ContentHash* hash,
                        CopyPieces& pieces) {
    DWORD bytes = 0;
    if (sparse)
        ::DeviceIoControl(out, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &bytes, nullptr);
    std::vector<char> buffer(1 << 20);
    LONGLONG hashed = 0;
    for (const FILE_ALLOCATED_RANGE_BUFFER& range : ranges) {
        if (hash) {
            hash->addZeros(static_cast<std::uint64_t>(range.FileOffset.QuadPart - hashed));
            if (!pieces.passed(static_cast<std::uint64_t>(range.FileOffset.QuadPart - hashed)))
                return CopyStopped;
        }
        if (NativeError error =
                copyRange(in, out, range.FileOffset.QuadPart, range.Length.QuadPart, buffer, hash, pieces))
            return error;
        hashed = range.FileOffset.QuadPart + range.Length.QuadPart;
    }
    if (hash)
        hash->addZeros(static_cast<std::uint64_t>(length.QuadPart - hashed));
    if (!::SetFilePointerEx(out, length, nullptr, FILE_BEGIN) || !::SetEndOfFile(out))
        return lastError();
    if (!::SetFileTime(out, nullptr, nullptr, &modified))
        return lastError();
    // A copy to be read back from the device must be on it first.
    return !hash || ::FlushFileBuffers(out) ? 0 : lastError();
}

// A sparse source keeps its holes: the temporary is made sparse and only the source's allocated ranges are
// written; the rest reads as zeros, as the source's does. Where the target keeps no holes (FAT) the file
// system fills them with zeros itself. CopyFileW shows no byte: a copy that hashes them (read) writes the
// whole of any other source through here too.
NativeError copyRangesToTemporary(HANDLE in, const BY_HANDLE_FILE_INFORMATION& facts,
                                  const Folder& targetFolder, TemporaryFile& temporary, ContentHash* read,
                                  CopyPieces& pieces) {
    LARGE_INTEGER length{};
    length.HighPart = static_cast<LONG>(facts.nFileSizeHigh);
    length.LowPart = facts.nFileSizeLow;
    const bool sparse = (facts.dwFileAttributes & FILE_ATTRIBUTE_SPARSE_FILE) != 0;
    std::vector<FILE_ALLOCATED_RANGE_BUFFER> ranges;
    if (!sparse)
        ranges.push_back({{}, length});
    else if (NativeError error = allocatedRanges(in, length.QuadPart, ranges))
        return error;
    HANDLE made = INVALID_HANDLE_VALUE;
    if (NativeError error = createTemporary(targetFolder, temporary, made))
        return error;
    {
        Handle out(made);
        if (NativeError error =
                writeRanges(in, out.get(), ranges, length, facts.ftLastWriteTime, sparse, read, pieces))
            return error;
    }
    const DWORD attributes = facts.dwFileAttributes & CarriedAttributes;
    if (attributes != 0 && !::SetFileAttributesW(temporary.path().c_str(), attributes))
        return lastError();
    return 0;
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

NativeError hashReadBack(const std::wstring& path, ContentHash& back, CopyPieces& pieces) {
    IoBuffer buffer;
    if (!buffer.get())
        return ERROR_NOT_ENOUGH_MEMORY;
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
        if (!pieces.passed(got))
            return CopyStopped;
    }
}

// The source's bytes hashed as they are copied, the flushed copy read back and hashed again.
NativeError copyVerified(HANDLE in, const BY_HANDLE_FILE_INFORMATION& facts, const Folder& targetFolder,
                         TemporaryFile& temporary, CopyPieces& pieces) {
    ContentHash read;
    if (NativeError error = copyRangesToTemporary(in, facts, targetFolder, temporary, &read, pieces))
        return error;
    ContentHash back;
    if (NativeError error = hashReadBack(temporary.path(), back, pieces))
        return error;
    return back == read ? 0 : CopyNotVerified;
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
                          std::string_view targetName, const Folder* keepIn, bool verify,
                          const CopyGoOn& goOn) {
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
    const bool sparse = (facts.dwFileAttributes & FILE_ATTRIBUTE_SPARSE_FILE) != 0;
    CopyPieces pieces(goOn);
    NativeError copied =
        verify   ? copyVerified(in.get(), facts, targetFolder, temporary, pieces)
        : sparse ? copyRangesToTemporary(in.get(), facts, targetFolder, temporary, nullptr, pieces)
                 : copyToTemporary(source, targetFolder, temporary, pieces);
    if (NativeError error = copied)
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
