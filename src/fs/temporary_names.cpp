/*
 * Builds and recognises the names of temporary files, and keeps a list, behind one mutex, of those
 * this process still holds. The maker's process number is written into the name, so a later run
 * can read it back. Each hold needs its own release, as the list does not merge duplicates.
 */
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "fs/fs.h"
#include "fs/temporary_names.h"

namespace kvl::fs {

namespace {

constexpr std::string_view Prefix = ".kvl-";
constexpr std::string_view Suffix = ".tmp";
constexpr std::size_t Digits = 16;

bool isLowerHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Few at a time: a list is enough.
std::mutex heldMutex;
std::vector<std::string> held;

} // namespace

void holdTemporaryName(const std::string& name) {
    std::lock_guard lock(heldMutex);
    held.push_back(name);
}

void releaseTemporaryName(const std::string& name) {
    std::lock_guard lock(heldMutex);
    if (auto found = std::find(held.begin(), held.end(), name); found != held.end())
        held.erase(found);
}

bool temporaryNameHeld(std::string_view name) {
    std::lock_guard lock(heldMutex);
    return std::find(held.begin(), held.end(), name) != held.end();
}

// The pattern is tested first, so an ordinary name never takes the mutex.
bool isHeldTemporary(std::string_view name) {
    return isTemporaryName(name) && temporaryNameHeld(name);
}

std::string temporaryName(std::uint32_t process, std::uint32_t count) {
    char digits[Digits + 1];
    std::snprintf(digits, sizeof digits, "%08x%08x", process, count);
    return std::string(Prefix) + digits + std::string(Suffix);
}

// Checks nothing itself: the name must have passed isTemporaryName, whose lowercase digits this
// arithmetic relies on. "00001234" gives 4660.
std::uint32_t temporaryNameProcess(std::string_view name) {
    std::uint32_t process = 0;
    for (char c : name.substr(Prefix.size(), Digits / 2))
        process = process * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    return process;
}

bool isTemporaryName(std::string_view name) {
    // With the length fixed at 5 + 16 + 4, prefix, digits and suffix cannot overlap.
    if (name.size() != Prefix.size() + Digits + Suffix.size() || !name.starts_with(Prefix) ||
        !name.ends_with(Suffix))
        return false;
    for (char c : name.substr(Prefix.size(), Digits))
        if (!isLowerHexDigit(c))
            return false;
    return true;
}

} // namespace kvl::fs
