// The hash a verified copy takes of its source's bytes as it reads them and of its copy's as it reads them
// back; for the files of the file-system layer only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kvl::fs {

// XXH3's 128-bit hash of a file's bytes in their order, a hole counted as the zeros it reads as.
class ContentHash {
public:
    ContentHash();
    ContentHash(const ContentHash&) = delete;
    ContentHash& operator=(const ContentHash&) = delete;
    ~ContentHash();

    void add(const void* bytes, std::size_t length);
    void addZeros(std::uint64_t length);
    bool operator==(const ContentHash& other) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace kvl::fs
