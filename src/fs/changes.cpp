#include "fs/changes.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace kvl::fs {

namespace {

std::atomic<std::uint64_t> changes{0};

// Where this thread's changes are being made, while a ChangesAt says so.
thread_local const std::string* changingAt = nullptr;

// The count after the last change at each name, and the count below which any look may be out of date: that
// of the last change made at no name given, or of the newest record let go to bound them. The records are let
// go oldest first, so a bound reached in a large update leaves what was read since those changes standing.
// Names are recorded by their hashes, in a few bytes each: two names of one hash only make a look at the
// one count as out of date where the other changed.
constexpr std::size_t MostRecorded = 1 << 16;
std::mutex recordLock;
std::unordered_map<std::size_t, std::uint64_t> lastChangeAt;
// Every change recorded at a name, in the order of their counts; a name changed again has an entry for each.
std::deque<std::pair<std::uint64_t, std::size_t>> recordOrder;
std::uint64_t changedEverywhere = 0;

std::size_t hashOf(const std::string& key) {
    return std::hash<std::string>{}(key);
}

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

// A name's record goes with the last entry that set it.
void letGoOldest() {
    const auto [count, name] = recordOrder.front();
    recordOrder.pop_front();
    changedEverywhere = std::max(changedEverywhere, count);
    auto record = lastChangeAt.find(name);
    if (record != lastChangeAt.end() && record->second == count)
        lastChangeAt.erase(record);
}

// The count is taken under the lock, so that the order of the entries is that of the counts.
void countChange() {
    std::lock_guard<std::mutex> held(recordLock);
    const std::uint64_t count = changes.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (changingAt == nullptr) {
        changedEverywhere = count;
        lastChangeAt.clear();
        recordOrder.clear();
        return;
    }
    if (recordOrder.size() >= MostRecorded)
        letGoOldest();
    const std::size_t name = hashOf(*changingAt);
    lastChangeAt[name] = count;
    recordOrder.emplace_back(count, name);
}

bool changedAtSince(std::uint64_t since, const std::string& key) {
    std::lock_guard<std::mutex> held(recordLock);
    if (since < changedEverywhere)
        return true;
    auto found = lastChangeAt.find(hashOf(key));
    return found != lastChangeAt.end() && found->second > since;
}

} // namespace

CountedChange::~CountedChange() {
    countChange();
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
