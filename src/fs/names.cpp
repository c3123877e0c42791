#include "fs/names.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "fs/fs.h"

namespace kvl::fs {

namespace {

unsigned char folded(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

} // namespace

namespace {

// Two bits of the table for each name, taken from one hash.
std::pair<std::size_t, std::size_t> bitsOf(std::string_view name, std::size_t bits) {
    const std::size_t hash = std::hash<std::string_view>{}(name);
    return {hash & (bits - 1), (hash >> 32) & (bits - 1)};
}

} // namespace

// About eight bits a name keeps the chance that an absent name seems held near one in twenty.
void NamesSeen::reserve(std::size_t count) {
    std::size_t words = 1;
    while (words * 64 < count * 8)
        words *= 2;
    bits_.assign(words, 0);
    added_ = 0;
    filled_ = true;
}

void NamesSeen::add(std::string_view name) {
    if (!filled_)
        reserve(0);
    const auto [first, second] = bitsOf(name, bits_.size() * 64);
    bits_[first / 64] |= std::uint64_t{1} << (first % 64);
    bits_[second / 64] |= std::uint64_t{1} << (second % 64);
    ++added_;
}

bool NamesSeen::mayHold(std::string_view name) const {
    if (!filled_)
        return true;
    const auto [first, second] = bitsOf(name, bits_.size() * 64);
    return (bits_[first / 64] >> (first % 64) & 1) != 0 && (bits_[second / 64] >> (second % 64) & 1) != 0;
}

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

namespace {

// A name's first 16 bytes folded as nameLess folds them, big-endian, a missing byte as 0 (so that a prefix
// comes first): two names whose keys differ are in the order of their keys; only those whose keys are equal
// need nameLess itself.
struct SortKey {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::uint32_t index = 0;
};

std::uint64_t foldedBytes(std::string_view name, std::size_t from) {
    std::uint64_t word = 0;
    for (std::size_t i = from; i < from + 8; ++i)
        word = word << 8 | (i < name.size() ? folded(name[i]) : 0);
    return word;
}

// Keys rather than the names are sorted: comparing a pair is then mostly two integer comparisons, and no
// string moves until each takes its place once.
void sortNames(std::vector<std::string>& names) {
    if (names.size() < 2)
        return;
    std::vector<SortKey> keys(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        keys[i] = {foldedBytes(names[i], 0), foldedBytes(names[i], 8), static_cast<std::uint32_t>(i)};
    std::sort(keys.begin(), keys.end(), [&names](const SortKey& a, const SortKey& b) {
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second != b.second)
            return a.second < b.second;
        return nameLess(names[a.index], names[b.index]);
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const SortKey& key : keys)
        sorted.push_back(std::move(names[key.index]));
    names.swap(sorted);
}

} // namespace

void sortByName(Listing& listing) {
    sortNames(listing.subfolders);
    sortNames(listing.files);
    sortNames(listing.links);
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
