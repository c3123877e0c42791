// The Windows half of the small whole files the project commands read and write, and their code page.
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "fs/changes.h"
#include "fs/temporary_names.h"
#include "fs/wide_text.h"
#include "fs/windows/native.h"

namespace kvl::fs {

namespace {

using namespace windows;

std::string folderOf(const std::string& path) {
    std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

// What opening the file for writing in place would have answered, without changing it; attributes of a file
// already there, which the new one keeps.
NativeError checkWritable(const std::wstring& path, bool& exists, DWORD& attributes) {
    NativeError error = 0;
    attributes = attributesOf(path, error);
    exists = error != ERROR_FILE_NOT_FOUND;
    if (!exists) {
        attributes = FILE_ATTRIBUTE_NORMAL;
        return 0;
    }
    if (error)
        return error;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return ERROR_ACCESS_DENIED;
    Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              0, nullptr));
    return file.valid() ? 0 : lastError();
}

NativeError writeBytes(HANDLE file, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + done, wanted, &written, nullptr))
            return lastError();
        if (written == 0)
            return ERROR_WRITE_FAULT;
        done += written;
    }
    return 0;
}

NativeError writeAll(HANDLE file, const std::string& bytes) {
    if (NativeError error = writeBytes(file, bytes))
        return error;
    return ::FlushFileBuffers(file) ? 0 : lastError();
}

// Where a folder takes no new file (the user may not write to it) a file already there that may be written
// is written in place, as files were before they were replaced fail-safe: over its old bytes, then cut to
// length.
NativeError writeInPlace(const std::wstring& path, const std::string& bytes) {
    Handle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.valid())
        return lastError();
    if (NativeError error = writeAll(file.get(), bytes))
        return error;
    return ::SetEndOfFile(file.get()) ? 0 : lastError();
}

// A new file of our own beside path; it takes over the hidden and system bits of the file it will replace.
HANDLE createTemporary(const std::string& path, DWORD attributes, std::wstring& temporary,
                       NativeError& error) {
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = temporaryPath(folderOf(path));
        HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
        error = file == INVALID_HANDLE_VALUE ? lastError() : 0;
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

NativeError readFile(const std::string& path, const std::function<bool(std::string_view)>& consume) {
    std::wstring wide;
    if (NativeError error = win32Path(path, wide))
        return error;
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
    if (!file.valid())
        return lastError();
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return ERROR_INVALID_FUNCTION;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            return lastError();
        if (got == 0 || !consume(std::string_view(buffer.data(), got)))
            return 0;
    }
}

bool ordinaryFileExists(const std::string& path) {
    std::wstring wide;
    if (win32Path(path, wide) != 0)
        return false;
    NativeError error = 0;
    DWORD attributes = attributesOf(wide, error);
    const DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return error == 0 && (attributes & excluded) == 0;
}

// The pieces go out in writes of this size at least: a report comes a line at a time.
constexpr std::size_t WriteBatch = 64 * 1024;

struct ReplacingFile::State {
    std::wstring path;
    bool inPlace = false;
    std::optional<Handle> out;
    std::wstring temporary;
    std::string temporaryName; // as held
    std::string pending;       // in place: every byte, until commit
    NativeError error = 0;

    NativeError flush() {
        if (!error)
            error = writeBytes(out->get(), pending);
        pending.clear();
        return error;
    }

    void letGo() {
        releaseTemporaryName(temporaryName);
        temporary.clear();
    }

    ~State() {
        if (temporary.empty())
            return;
        CountedChange counted;
        out.reset();
        ::DeleteFileW(temporary.c_str());
        letGo();
    }
};

ReplacingFile::ReplacingFile() = default;
ReplacingFile::~ReplacingFile() = default;

NativeError ReplacingFile::open(const std::string& path, bool& opened) {
    opened = false;
    state_ = std::make_unique<State>();
    State& state = *state_;
    if (NativeError error = win32Path(path, state.path))
        return error;
    bool exists = false;
    DWORD attributes = 0;
    if (NativeError error = checkWritable(state.path, exists, attributes))
        return error;
    NativeError error = 0;
    std::wstring temporary;
    HANDLE file = createTemporary(path, attributes, temporary, error);
    if (file == INVALID_HANDLE_VALUE) {
        opened = exists;
        state.inPlace = exists;
        return exists ? 0 : error;
    }
    CountedChange counted;
    opened = true;
    state.out.emplace(file);
    state.temporary = std::move(temporary);
    state.temporaryName =
        narrow(std::wstring_view(state.temporary).substr(state.temporary.find_last_of(L'\\') + 1));
    holdTemporaryName(state.temporaryName);
    return 0;
}

NativeError ReplacingFile::write(std::string_view bytes) {
    if (state_->error)
        return state_->error;
    state_->pending.append(bytes);
    if (!state_->inPlace && state_->pending.size() >= WriteBatch)
        return state_->flush();
    return 0;
}

NativeError ReplacingFile::commit() {
    CountedChange counted;
    State& state = *state_;
    if (state.error)
        return state.error;
    if (state.inPlace)
        return writeInPlace(state.path, state.pending);
    if (state.flush())
        return state.error;
    if (!::FlushFileBuffers(state.out->get()))
        return lastError();
    state.out.reset();
    if (!::MoveFileExW(state.temporary.c_str(), state.path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return lastError(); // the temporary goes with the state
    state.letGo();
    return 0;
}

NativeError writeFileReplacing(const std::string& path, const std::string& bytes, bool& opened) {
    ReplacingFile file;
    if (NativeError error = file.open(path, opened))
        return error;
    file.write(bytes);
    return file.commit();
}

} // namespace kvl::fs
