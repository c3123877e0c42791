#include "subtree_ends.h"

#include <algorithm>
#include <vector>

#include "fs/fs.h"

namespace kvl {

namespace {

// The folder above, as the walk names it: up to and with the separator before the last name.
std::string parentOf(const std::string& folder) {
    std::size_t end =
        folder.size() > 1 ? folder.find_last_of(fs::FolderSeparator, folder.size() - 2) : std::string::npos;
    return end == std::string::npos ? std::string() : folder.substr(0, end + 1);
}

} // namespace

void SubtreeEnds::begin(const std::string& folder, std::size_t subfolders) {
    owed_[folder] = subfolders + 1;
}

void SubtreeEnds::end(const std::string& folder) {
    std::string at = folder;
    for (;;) {
        auto owed = owed_.find(at);
        if (owed == owed_.end() || --owed->second != 0)
            return;
        owed_.erase(owed);
        finished_(at);
        at = parentOf(at);
    }
}

void SubtreeEnds::endAll() {
    std::vector<std::string> left;
    left.reserve(owed_.size());
    for (const auto& [folder, owed] : owed_)
        left.push_back(folder);
    owed_.clear();
    // A folder's name is longer than every one above it.
    std::ranges::sort(left, [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& folder : left)
        finished_(folder);
}

} // namespace kvl
