#include "compare.h"

#include <cstdlib>
#include <limits>

namespace kvl {

namespace {

// a moved by seconds, or nothing where that lies beyond what a FileTime holds.
bool shifted(fs::FileTime a, std::int64_t seconds, fs::FileTime& out) {
    std::int64_t moved = 0;
    if (__builtin_add_overflow(a.seconds, seconds, &moved))
        return false;
    out = {moved, a.nanoseconds};
    return true;
}

fs::TimeResolution resolutionOf(const FileRef& source, const FileRef& target) {
    return fs::coarser(source.folder.timeResolution(), target.folder.timeResolution());
}

fs::NativeError sourceFacts(const FileRef& source, fs::FileFacts& out) {
    if (source.read == nullptr)
        return fs::readFacts(source.folder, source.name, out);
    out = source.read->facts;
    return source.read->error;
}

fs::NativeError targetFacts(const FileRef& target, fs::FileFacts& out, bool& absent) {
    if (target.read == nullptr)
        return fs::readTargetFacts(target.folder, target.name, out, absent);
    out = target.read->facts;
    absent = target.read->absent;
    return target.read->error;
}

} // namespace

bool SameTime(fs::FileTime a, fs::FileTime b, fs::TimeResolution resolution, TimeShift shift) {
    if (fs::sameTime(a, b, resolution))
        return true;
    if (shift.hours == 0 || resolution == fs::ExactTimes)
        return false;
    const std::int64_t seconds = std::int64_t{3600} * std::abs(shift.hours);
    fs::FileTime moved;
    return (shifted(a, seconds, moved) && fs::sameTime(moved, b, resolution)) ||
           (shifted(a, -seconds, moved) && fs::sameTime(moved, b, resolution));
}

CompareResult CompareFacts(fs::NativeError sourceError, const fs::FileFacts& source,
                           fs::NativeError targetError, const fs::FileFacts& target,
                           fs::TimeResolution resolution, TimeShift shift) {
    // A source gone or unreadable since it was listed: the pair cannot be compared, so the check reports it
    // and the update tries the copy, whose failure prompts with the real error.
    if (sourceError != 0 || targetError != 0)
        return TargetMissing;
    if (SameTime(source.modified, target.modified, resolution, shift))
        return source.length == target.length ? Same : SizeDiffers;
    return source.modified < target.modified ? SourceOlder : SourceNewer;
}

CompareResult CompareFile(const FileRef& source, const FileRef& target, TimeShift shift) {
    if (target.read == nullptr) {
        fs::FileFacts sourceRead;
        fs::NativeError sourceError = sourceFacts(source, sourceRead);
        fs::FileFacts targetRead;
        fs::NativeError targetError = fs::readFacts(target.folder, target.name, targetRead);
        return CompareFacts(sourceError, sourceRead, targetError, targetRead, resolutionOf(source, target),
                            shift);
    }
    bool absent = false;
    return CompareFile(source, target, absent, shift);
}

// readTargetFacts fails where readFacts fails, with the same facts otherwise, so a look taken ahead by either
// decides alike.
CompareResult CompareFile(const FileRef& source, const FileRef& target, bool& targetAbsent, TimeShift shift) {
    fs::FileFacts sourceRead;
    fs::NativeError sourceError = sourceFacts(source, sourceRead);
    fs::FileFacts targetRead;
    fs::NativeError targetError = targetFacts(target, targetRead, targetAbsent);
    return CompareFacts(sourceError, sourceRead, targetError, targetRead, resolutionOf(source, target),
                        shift);
}

// Through the files' folders, so that their file systems' resolutions count as in a run.
CompareResult CompareFile(const std::string& SourceFile, const std::string& TargetFile) {
    std::string sourceName;
    std::string targetName;
    fs::NativeError ignored = 0;
    fs::Folder sourceFolder = fs::Folder::openParent(SourceFile, sourceName, ignored);
    fs::Folder targetFolder = fs::Folder::openParent(TargetFile, targetName, ignored);
    return CompareFile(FileRef{sourceFolder, sourceName}, FileRef{targetFolder, targetName});
}

} // namespace kvl
