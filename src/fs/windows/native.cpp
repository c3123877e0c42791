// What the Windows files of the file-system layer share: text conversion, the paths handed to Win32 and the
// temporary names beside a file.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "fs/temporary_names.h"
#include "fs/utf8.h"
#include "fs/windows/native.h"

namespace kvl::fs::windows {

namespace {

// FILETIME counts 100 ns ticks from 1601, 11,644,473,600 seconds before 1970.
constexpr std::int64_t UnixEpochSeconds = 11'644'473'600;
constexpr std::uint64_t TicksPerSecond = 10'000'000;

// Below this the plain path works for every call, folder creation included (MAX_PATH less an 8.3 name).
constexpr std::size_t PlainPathLimit = MAX_PATH - 12;

bool isDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// A drive or share, then names joined by single backslashes, none of them . or ..: nothing for Win32's path
// parsing to resolve. Given the \\?\ prefix it is taken as written, so a listed name such as "aux.c",
// "CON" or one ending in a dot or blank is that file, not a device or another name.
bool isCanonicalAbsolute(std::wstring_view path) {
    std::size_t start = 0;
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\' && isDriveLetter(path[0]))
        start = 3;
    else if (path.size() > 2 && path.starts_with(L"\\\\") && path[2] != L'?' && path[2] != L'.')
        start = 2;
    else
        return false;
    if (path.find(L'/') != std::wstring_view::npos)
        return false;
    while (start < path.size()) {
        std::size_t end = std::min(path.find(L'\\', start), path.size());
        std::wstring_view name = path.substr(start, end - start);
        if (name.empty() || name == L"." || name == L"..")
            return false;
        start = end + 1;
    }
    return true;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

// Names are UTF-16 units, not all of them text: a lone surrogate is kept as its three-byte form, which no
// well-formed UTF-8 holds, so that such a name lists, shows (escaped) and opens as what it is.
bool widen(std::string_view text, std::wstring& out) {
    out.clear();
    out.reserve(text.size());
    bool afterHighSurrogate = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        utf8::Decoded decoded = utf8::next(text, at);
        if (!decoded.valid) {
            const unsigned surrogate = utf8::surrogateAt(text, start);
            // A pair of three-byte forms would spell a second name for one that has a four-byte form.
            if (surrogate == 0 || (afterHighSurrogate && surrogate >= 0xDC00))
                return false;
            out += static_cast<wchar_t>(surrogate);
            afterHighSurrogate = surrogate < 0xDC00;
            at = start + 3;
            continue;
        }
        afterHighSurrogate = false;
        if (decoded.character >= 0x10000) {
            const char32_t above = decoded.character - 0x10000;
            out += static_cast<wchar_t>(0xD800 + (above >> 10));
            out += static_cast<wchar_t>(0xDC00 + (above & 0x3FF));
        } else {
            out += static_cast<wchar_t>(decoded.character);
        }
    }
    return true;
}

std::string narrow(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char32_t unit = text[at];
        const bool high = unit >= 0xD800 && unit < 0xDC00;
        if (high && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] < 0xE000) {
            utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00));
            ++at;
        } else {
            utf8::append(out, unit); // a lone surrogate as its three-byte form
        }
    }
    return out;
}

NativeError win32Path(std::string_view path, std::wstring& out) {
    if (!widen(path, out))
        return ERROR_NO_UNICODE_TRANSLATION;
    if (out.starts_with(L"\\\\?\\"))
        return 0;
    if (isCanonicalAbsolute(out)) {
        out = (out[1] == L':' ? L"\\\\?\\" : L"\\\\?\\UNC") + out.substr(out[1] == L':' ? 0 : 1);
        return 0;
    }
    if (out.size() < PlainPathLimit)
        return 0;
    DWORD size = ::GetFullPathNameW(out.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return lastError();
    std::wstring full(size, L'\0');
    size = ::GetFullPathNameW(out.c_str(), size, full.data(), nullptr);
    full.resize(size);
    if (full.starts_with(L"\\\\"))
        out = L"\\\\?\\UNC" + full.substr(1);
    else
        out = L"\\\\?\\" + full;
    return 0;
}

std::string joined(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && !isSeparator(out.back()))
        out += FolderSeparator;
    out += name;
    return out;
}

// Only name surrogates (symbolic links, junctions) lead elsewhere; other reparse points, such as the
// placeholders of cloud storage, are the file or folder itself. Wine gives its links no tag at all.
bool isLink(const WIN32_FIND_DATAW& entry) {
    DWORD tag = entry.dwReserved0;
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (tag == 0 || IsReparseTagNameSurrogate(tag));
}

bool isLink(const std::wstring& path, DWORD attributes) {
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    WIN32_FIND_DATAW entry{};
    HANDLE search =
        ::FindFirstFileExW(path.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return true;
    ::FindClose(search);
    return isLink(entry);
}

DWORD attributesOf(const std::wstring& path, NativeError& error) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    error = attributes == INVALID_FILE_ATTRIBUTES ? lastError() : 0;
    return attributes;
}

NativeError pathOf(const Folder& folder, std::string_view name, std::wstring& out) {
    if (!folder.isOpen())
        return ERROR_PATH_NOT_FOUND;
    return win32Path(joined(folder.path(), name), out);
}

std::wstring temporaryPath(std::string_view folder) {
    static std::atomic<std::uint32_t> counter{0};
    std::wstring path;
    win32Path(joined(folder, temporaryName(::GetCurrentProcessId(), counter.fetch_add(1))), path);
    return path;
}

// The ticks as unsigned 64 bits hold FILETIME's whole range; the seconds since 1601 then fit any int64.
FileTime timeOf(const FILETIME& time) {
    std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    auto seconds = static_cast<std::int64_t>(ticks / TicksPerSecond);
    auto hundreds = static_cast<std::uint32_t>(ticks % TicksPerSecond);
    return FileTime{seconds - UnixEpochSeconds, hundreds * 100};
}

bool toFiletime(FileTime time, FILETIME& out) {
    if (time.seconds < -UnixEpochSeconds)
        return false;
    auto since1601 = static_cast<std::uint64_t>(time.seconds) + static_cast<std::uint64_t>(UnixEpochSeconds);
    std::uint64_t hundreds = time.nanoseconds / 100;
    const std::uint64_t largest = static_cast<std::uint64_t>(INT64_MAX);
    if (since1601 > (largest - hundreds) / TicksPerSecond)
        return false;
    std::uint64_t ticks = since1601 * TicksPerSecond + hundreds;
    out = FILETIME{static_cast<DWORD>(ticks & 0xffffffffu), static_cast<DWORD>(ticks >> 32)};
    return true;
}

} // namespace kvl::fs::windows
