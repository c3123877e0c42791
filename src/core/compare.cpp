#include "compare.h"

namespace kvl {

namespace {

fs::TimeResolution resolutionOf(const FileRef& source, const FileRef& target) {
    return fs::coarser(source.folder.timeResolution(), target.folder.timeResolution());
}

} // namespace

CompareResult CompareFacts(fs::NativeError sourceError, const fs::FileFacts& source,
                           fs::NativeError targetError, const fs::FileFacts& target,
                           fs::TimeResolution resolution) {
    // A source gone or unreadable since it was listed: the pair cannot be compared, so the check reports it
    // and the update tries the copy, whose failure prompts with the real error.
    if (sourceError != 0 || targetError != 0)
        return TargetMissing;
    if (fs::sameTime(source.modified, target.modified, resolution))
        return source.length == target.length ? Same : SizeDiffers;
    return source.modified < target.modified ? SourceOlder : SourceNewer;
}

CompareResult CompareFile(const FileRef& source, const FileRef& target) {
    fs::FileFacts sourceFacts;
    fs::NativeError sourceError = fs::readFacts(source.folder, source.name, sourceFacts);
    fs::FileFacts targetFacts;
    fs::NativeError targetError = fs::readFacts(target.folder, target.name, targetFacts);
    return CompareFacts(sourceError, sourceFacts, targetError, targetFacts, resolutionOf(source, target));
}

CompareResult CompareFile(const FileRef& source, const FileRef& target, bool& targetAbsent) {
    fs::FileFacts sourceFacts;
    fs::NativeError sourceError = fs::readFacts(source.folder, source.name, sourceFacts);
    fs::FileFacts targetFacts;
    fs::NativeError targetError = fs::readTargetFacts(target.folder, target.name, targetFacts, targetAbsent);
    return CompareFacts(sourceError, sourceFacts, targetError, targetFacts, resolutionOf(source, target));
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
