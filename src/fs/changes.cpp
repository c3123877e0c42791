#include "fs/changes.h"

#include <algorithm>
#include <atomic>
#include <deque>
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
constexpr std::size_t MostRecorded = 1 << 16;
std::mutex recordLock;
using Records = std::unordered_map<std::string, std::uint64_t>;
Records lastChangeAt;
// Every change recorded at a name, in the order of their counts; a name changed again has an entry for each.
std::deque<std::pair<std::uint64_t, Records::value_type*>> recordOrder;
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

// A name's record goes with the last entry that set it; entries come before the name's later ones, so the
// record is still there when each of them goes.
void letGoOldest() {
    const auto [count, record] = recordOrder.front();
    recordOrder.pop_front();
    changedEverywhere = std::max(changedEverywhere, count);
    if (record->second == count)
        lastChangeAt.erase(lastChangeAt.find(record->first));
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
    auto [record, added] = lastChangeAt.try_emplace(*changingAt, count);
    record->second = count;
    recordOrder.emplace_back(count, &*record);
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
