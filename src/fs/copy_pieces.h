// The pieces a copy is cut into for its CopyGoOn; for the files of the file-system layer only.
#pragma once

#include <cstdint>

#include "fs/fs.h"

namespace kvl::fs {

// What a copy has passed since its goOn was last asked.
class CopyPieces {
public:
    explicit CopyPieces(const CopyGoOn& goOn) : goOn_(goOn) {}
    CopyPieces(const CopyPieces&) = delete;
    CopyPieces& operator=(const CopyPieces&) = delete;

    bool asks() const { return static_cast<bool>(goOn_); }
    // False once goOn, asked as each further CopyPiece is passed, has said to stop.
    bool passed(std::uint64_t bytes) {
        since_ += bytes;
        if (since_ < CopyPiece || !goOn_)
            return true;
        since_ = 0;
        return goOn_();
    }

private:
    const CopyGoOn& goOn_;
    std::uint64_t since_ = 0;
};

} // namespace kvl::fs
