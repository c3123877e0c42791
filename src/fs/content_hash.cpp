#include "fs/content_hash.h"

#include <algorithm>
#include <array>

// Inlined whole from its one header, so that no library of its has to be found on any platform.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace kvl::fs {

struct ContentHash::State {
    XXH3_state_t xxh3;
};

ContentHash::ContentHash() : state_(std::make_unique<State>()) {
    XXH3_128bits_reset(&state_->xxh3);
}

ContentHash::~ContentHash() = default;

void ContentHash::add(const void* bytes, std::size_t length) {
    XXH3_128bits_update(&state_->xxh3, bytes, length);
}

void ContentHash::addZeros(std::uint64_t length) {
    static const std::array<char, 64 * 1024> zeros{};
    while (length > 0) {
        std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(length, zeros.size()));
        add(zeros.data(), part);
        length -= part;
    }
}

bool ContentHash::operator==(const ContentHash& other) const {
    return XXH128_isEqual(XXH3_128bits_digest(&state_->xxh3), XXH3_128bits_digest(&other.state_->xxh3)) != 0;
}

} // namespace kvl::fs
