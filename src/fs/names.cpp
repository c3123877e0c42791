#include "fs/names.h"

#include <algorithm>

#include "fs/fs.h"

namespace kvl::fs {

namespace {

unsigned char folded(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

} // namespace

bool nameLess(std::string_view a, std::string_view b) {
    std::size_t common = std::min(a.size(), b.size());
    // Equal bytes fold alike, so only the bytes that differ are folded.
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i])
            continue;
        const unsigned char left = folded(a[i]);
        const unsigned char right = folded(b[i]);
        if (left != right)
            return left < right;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // char_traits<char> compares as unsigned char, so the bytes decide.
    return a < b;
}

// Through a lambda rather than the function's address, so that the sort can inline the comparison.
void sortByName(Listing& listing) {
    const auto less = [](const std::string& a, const std::string& b) { return nameLess(a, b); };
    std::sort(listing.subfolders.begin(), listing.subfolders.end(), less);
    std::sort(listing.files.begin(), listing.files.end(), less);
    std::sort(listing.links.begin(), listing.links.end(), less);
}

std::vector<std::string> folderNames(std::string_view relative, std::string_view separators) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < relative.size()) {
        std::size_t end = relative.find_first_of(separators, start);
        if (end == std::string_view::npos)
            end = relative.size();
        if (end > start)
            names.emplace_back(relative.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

} // namespace kvl::fs
