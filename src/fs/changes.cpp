#include "fs/changes.h"

#include <atomic>

namespace kvl::fs {

namespace {

std::atomic<std::uint64_t> changes{0};

} // namespace

CountedChange::~CountedChange() {
    changes.fetch_add(1, std::memory_order_release);
}

std::uint64_t changesMade() {
    return changes.load(std::memory_order_acquire);
}

} // namespace kvl::fs
