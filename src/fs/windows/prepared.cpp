// Windows copies only the whole way: a copy holds its source open against writers from its facts to its
// last byte, which a copy made ahead of its turn could not keep up.
#include <utility>

#include "fs/content_hash.h"
#include "fs/windows/native.h"

namespace kvl::fs {

PreparedCopy::PreparedCopy(PreparedCopy&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), stamp_(other.stamp_) {}

PreparedCopy& PreparedCopy::operator=(PreparedCopy&& other) noexcept {
    handle_ = std::exchange(other.handle_, -1);
    stamp_ = other.stamp_;
    return *this;
}

PreparedCopy::~PreparedCopy() = default;

bool PreparedCopy::madeFrom(const Folder&, std::string_view) const {
    return false;
}

bool canPrepareCopies() {
    return false;
}

NativeError prepareCopy(const Folder&, std::string_view, const Folder&, PreparedCopy& out, bool& declined,
                        bool, const CopyGoOn&) {
    out = PreparedCopy();
    declined = true;
    return ERROR_NOT_SUPPORTED;
}

NativeError commitCopy(PreparedCopy&, const Folder&, std::string_view, const Folder*) {
    return ERROR_NOT_SUPPORTED;
}

NativeError commitCopyToFreeName(PreparedCopy&, const Folder&, std::string_view, bool& taken) {
    taken = false;
    return ERROR_NOT_SUPPORTED;
}

NativeError beginVerifiedCopy(const Folder&, std::string_view, const Folder&, PreparedCopy& out,
                              bool& declined, const CopyGoOn&) {
    out = PreparedCopy();
    declined = true;
    return ERROR_NOT_SUPPORTED;
}

void confirmCopies(std::span<PreparedCopy* const>, std::span<NativeError> errors) {
    for (NativeError& error : errors)
        error = ERROR_NOT_SUPPORTED;
}

void holdReplaced(PreparedCopy&, const Folder&, std::string_view) {}

} // namespace kvl::fs
