#include "compare.h"

namespace kvl {

CompareResult CompareFacts(fs::NativeError sourceError, const fs::FileFacts& source,
                           fs::NativeError targetError, const fs::FileFacts& target) {
    // A source gone or unreadable since it was listed: the pair cannot be compared, so the check reports it
    // and the update tries the copy, whose failure prompts with the real error.
    if (sourceError != 0 || targetError != 0)
        return TargetMissing;
    if (source.modified == target.modified)
        return source.length == target.length ? Same : SizeDiffers;
    return source.modified < target.modified ? SourceOlder : SourceNewer;
}

CompareResult CompareFile(const FileRef& source, const FileRef& target) {
    fs::FileFacts sourceFacts;
    fs::NativeError sourceError = fs::readFacts(source.folder, source.name, sourceFacts);
    fs::FileFacts targetFacts;
    fs::NativeError targetError = fs::readFacts(target.folder, target.name, targetFacts);
    return CompareFacts(sourceError, sourceFacts, targetError, targetFacts);
}

CompareResult CompareFile(const FileRef& source, const FileRef& target, bool& targetAbsent) {
    fs::FileFacts sourceFacts;
    fs::NativeError sourceError = fs::readFacts(source.folder, source.name, sourceFacts);
    fs::FileFacts targetFacts;
    fs::NativeError targetError = fs::readTargetFacts(target.folder, target.name, targetFacts, targetAbsent);
    return CompareFacts(sourceError, sourceFacts, targetError, targetFacts);
}

CompareResult CompareFile(const std::string& SourceFile, const std::string& TargetFile) {
    fs::FileFacts sourceFacts;
    fs::NativeError sourceError = fs::readFacts(SourceFile, sourceFacts);
    fs::FileFacts targetFacts;
    fs::NativeError targetError = fs::readFacts(TargetFile, targetFacts);
    return CompareFacts(sourceError, sourceFacts, targetError, targetFacts);
}

} // namespace kvl
