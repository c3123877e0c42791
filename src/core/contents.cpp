#include "contents.h"

#include <algorithm>
#include <cstring>

namespace kvl {

ContentsOutcome CompareContents(const fs::FileReader& source, const fs::FileReader& target,
                                ContentsBuffers& buffers, const ContentsGoOn& goOn) {
    std::uint64_t offset = 0;
    for (;;) {
        const std::uint64_t data = std::min(source.dataFrom(offset), target.dataFrom(offset));
        const std::uint64_t skipped = data > offset ? data - offset : 0;
        offset += skipped;
        // The first piece of a small file is all there is: no hint for it.
        if (offset != 0) {
            source.willRead(offset + ContentsPiece, ContentsPiece);
            target.willRead(offset + ContentsPiece, ContentsPiece);
        }
        std::size_t sourceGot = 0;
        std::size_t targetGot = 0;
        if (source.read(offset, buffers.source.data(), ContentsPiece, sourceGot) != 0)
            return ContentsOutcome::SourceUnreadable;
        if (target.read(offset, buffers.target.data(), ContentsPiece, targetGot) != 0)
            return ContentsOutcome::TargetUnreadable;
        if (sourceGot != targetGot ||
            std::memcmp(buffers.source.data(), buffers.target.data(), sourceGot) != 0)
            return ContentsOutcome::Differ;
        offset += sourceGot;
        const bool atEnd = sourceGot < ContentsPiece;
        if (!goOn(skipped + sourceGot))
            return atEnd ? ContentsOutcome::Same : ContentsOutcome::Stopped;
        if (atEnd)
            return ContentsOutcome::Same;
    }
}

ContentsOutcome CompareContents(const FileRef& source, const FileRef& target, ContentsBuffers& buffers,
                                const ContentsGoOn& goOn) {
    fs::FileFacts ignored;
    fs::NativeError error = 0;
    const fs::FileReader sourceReader = fs::FileReader::open(source.folder, source.name, ignored, error);
    if (!sourceReader.isOpen())
        return ContentsOutcome::SourceUnreadable;
    const fs::FileReader targetReader = fs::FileReader::open(target.folder, target.name, ignored, error);
    if (!targetReader.isOpen())
        return ContentsOutcome::TargetUnreadable;
    return CompareContents(sourceReader, targetReader, buffers, goOn);
}

} // namespace kvl
