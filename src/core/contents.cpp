#include "contents.h"

#include <algorithm>
#include <cstring>

namespace kvl {

// Reads no further than the length both had: a small file costs one read a side, and a file that grew since
// is compared as it was.
ContentsOutcome CompareContents(const fs::FileReader& source, const fs::FileReader& target,
                                std::uint64_t length, ContentsBuffers& buffers, const ContentsGoOn& goOn) {
    const bool onePiece = length <= ContentsPiece;
    std::uint64_t offset = 0;
    while (offset < length) {
        std::uint64_t skipped = 0;
        if (!onePiece) {
            const std::uint64_t data = std::min({source.dataFrom(offset), target.dataFrom(offset), length});
            skipped = data > offset ? data - offset : 0;
            offset += skipped;
            source.willRead(offset + ContentsPiece, ContentsPiece);
            target.willRead(offset + ContentsPiece, ContentsPiece);
        }
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(ContentsPiece, length - offset));
        std::size_t sourceGot = 0;
        std::size_t targetGot = 0;
        if (source.read(offset, buffers.source.data(), wanted, sourceGot) != 0)
            return ContentsOutcome::SourceUnreadable;
        if (target.read(offset, buffers.target.data(), wanted, targetGot) != 0)
            return ContentsOutcome::TargetUnreadable;
        if (sourceGot != targetGot ||
            std::memcmp(buffers.source.data(), buffers.target.data(), sourceGot) != 0)
            return ContentsOutcome::Differ;
        offset += sourceGot;
        // Both cut short alike since they were opened: what is left of them agrees.
        const bool atEnd = sourceGot < wanted || offset >= length;
        if (!goOn(skipped + sourceGot) && !atEnd)
            return ContentsOutcome::Stopped;
        if (atEnd)
            return ContentsOutcome::Same;
    }
    return ContentsOutcome::Same;
}

ContentsOutcome CompareContents(const FileRef& source, const FileRef& target, ContentsBuffers& buffers,
                                const std::function<void(std::uint64_t length)>& found,
                                const ContentsGoOn& goOn) {
    fs::FileFacts sourceFacts;
    fs::FileFacts targetFacts;
    fs::NativeError error = 0;
    const fs::FileReader sourceReader = fs::FileReader::open(source.folder, source.name, sourceFacts, error);
    if (!sourceReader.isOpen())
        return ContentsOutcome::SourceUnreadable;
    const fs::FileReader targetReader = fs::FileReader::open(target.folder, target.name, targetFacts, error);
    if (!targetReader.isOpen())
        return ContentsOutcome::TargetUnreadable;
    // Changed in length since the walk looked: they differ now.
    if (sourceFacts.length != targetFacts.length)
        return ContentsOutcome::Differ;
    found(sourceFacts.length);
    return CompareContents(sourceReader, targetReader, sourceFacts.length, buffers, goOn);
}

} // namespace kvl
