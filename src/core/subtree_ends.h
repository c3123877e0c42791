// When the breadth-first walk is done with a folder and everything below it: its own files, and each of its
// subfolders' subtrees. Only then may a folder the update made be given its source's time and permissions,
// since every folder made in it later would move its time, and a folder without the owner's write bit
// could take none.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

namespace kvl {

class SubtreeEnds {
public:
    using Finished = std::function<void(const std::string& folder)>;
    explicit SubtreeEnds(Finished finished) : finished_(std::move(finished)) {}

    // The walk has taken folder (ending in a separator) from its queue and queued so many subfolders of it.
    void begin(const std::string& folder, std::size_t subfolders);
    // The walk is done with the folder's own files: the folder, and each one above it that waited for
    // nothing else, is finished.
    void end(const std::string& folder);
    // The walk has stopped: every folder not finished yet is, deepest first.
    void endAll();

private:
    std::unordered_map<std::string, std::size_t> owed_;
    Finished finished_;
};

} // namespace kvl
