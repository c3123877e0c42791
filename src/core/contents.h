// Two files of equal time and length compared byte for byte, in large pieces read from both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "compare.h"
#include "fs/fs.h"

namespace kvl {

enum class ContentsOutcome : std::uint8_t {
    Same,
    Differ,
    SourceUnreadable,
    TargetUnreadable,
    Stopped, // goOn answered false
};

// Large enough that a disk reads each piece at its speed, small enough that a stop is seen between pieces
// within a few milliseconds.
inline constexpr std::size_t ContentsPiece = 1024 * 1024;

// A piece of each side, for one comparison at a time.
struct ContentsBuffers {
    std::vector<char> source = std::vector<char>(ContentsPiece);
    std::vector<char> target = std::vector<char>(ContentsPiece);
};

// Told the bytes compared since it was last asked (holes skipped on both sides count); false stops the
// comparison there.
using ContentsGoOn = std::function<bool(std::uint64_t bytes)>;

// Two files already open, both of that length when they were opened. Where both are holes alike (a sparse
// file's zeros never stored), the holes are passed over; everything else is read from both and compared.
ContentsOutcome CompareContents(const fs::FileReader& source, const fs::FileReader& target,
                                std::uint64_t length, ContentsBuffers& buffers, const ContentsGoOn& goOn);
// The same, opening both first; a side that cannot be opened is unreadable, the source first. found is told
// the length of a pair found equal in length, before its bytes are compared.
ContentsOutcome CompareContents(const FileRef& source, const FileRef& target, ContentsBuffers& buffers,
                                const std::function<void(std::uint64_t length)>& found,
                                const ContentsGoOn& goOn);

} // namespace kvl
