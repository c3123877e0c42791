#include "fs/changes.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kvl::fs {

namespace {

std::atomic<std::uint64_t> changes{0};

// Where this thread's changes are being made, while a ChangesAt says so.
thread_local const std::string* changingAt = nullptr;

// The count after the last change at each name, and the count below which any look may be out of date: that
// of the last change made at no name given, or of the last time the record was cleared to bound it.
constexpr std::size_t MostRecorded = 1 << 16;
std::mutex recordLock;
std::unordered_map<std::string, std::uint64_t> lastChangeAt;
std::uint64_t changedEverywhere = 0;

std::string_view withoutTrailingSeparators(std::string_view text) {
    while (text.size() > 1 && (text.back() == '/' || text.back() == FolderSeparator))
        text.remove_suffix(1);
    return text;
}

std::string keyOf(const Folder& folder, std::string_view name) {
    std::string key(withoutTrailingSeparators(folder.path()));
    if (!name.empty()) {
        if (key.empty() || key.back() != FolderSeparator)
            key += FolderSeparator;
        key += withoutTrailingSeparators(name);
    }
    return folder.traits().ignoresCase ? caseKey(key) : key;
}

void record(std::uint64_t count) {
    std::lock_guard<std::mutex> held(recordLock);
    if (changingAt == nullptr || lastChangeAt.size() >= MostRecorded) {
        changedEverywhere = count;
        lastChangeAt.clear();
        return;
    }
    lastChangeAt[*changingAt] = count;
}

bool changedAtSince(std::uint64_t since, const std::string& key) {
    std::lock_guard<std::mutex> held(recordLock);
    if (since < changedEverywhere)
        return true;
    auto found = lastChangeAt.find(key);
    return found != lastChangeAt.end() && found->second > since;
}

} // namespace

CountedChange::~CountedChange() {
    record(changes.fetch_add(1, std::memory_order_acq_rel) + 1);
}

std::uint64_t changesMade() {
    return changes.load(std::memory_order_acquire);
}

ChangesAt::ChangesAt(const Folder& folder, std::string_view name)
    : key_(keyOf(folder, name)), outer_(changingAt) {
    changingAt = &key_;
}

ChangesAt::~ChangesAt() {
    changingAt = outer_;
}

bool changedSince(std::uint64_t since, const Folder& folder, std::string_view name) {
    return since < changesMade() && changedAtSince(since, keyOf(folder, name));
}

bool changedSince(std::uint64_t since, const Folder& folder) {
    return since < changesMade() && changedAtSince(since, keyOf(folder, {}));
}

} // namespace kvl::fs
