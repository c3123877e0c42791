#include "roots.h"

#include "desktop.h"
#include "fs/fs.h"
#include "texts.h"

namespace kvl {

namespace {

// Both roots end in a separator, so a root that begins another is the whole name of a folder above it: a is
// not within ab.
bool liesWithin(const std::string& inner, const std::string& outer) {
    return fs::pathBeginsWith(inner, outer);
}

bool samePath(const std::string& a, const std::string& b) {
    return liesWithin(a, b) && liesWithin(b, a);
}

std::int16_t refuse(Desktop& desktop, std::string_view text, Icon icon = Icon::None,
                    std::optional<std::string> title = std::nullopt) {
    desktop.showMessage({std::string(text), Buttons::Ok, Answer::Ok, icon, std::move(title)});
    return 0;
}

} // namespace

std::string NormalizeFolder(std::string_view path) {
    std::size_t end = path.find_last_not_of(' ');
    if (end == std::string_view::npos)
        return {};
    std::string out(path.substr(0, end + 1));
    if (out.back() != fs::FolderSeparator)
        out += fs::FolderSeparator;
    return out;
}

int FolderExists(const std::string& path) {
    if (path.empty())
        return 0;
    return fs::folderEnterable(path) ? 1 : 0;
}

Roots ReadPathBoxes(const std::string& sourceBox, const std::string& targetBox) {
    return {NormalizeFolder(sourceBox), NormalizeFolder(targetBox)};
}

std::int16_t ValidatePaths(const std::string& sourceBox, const std::string& targetBox, Roots& roots,
                           Desktop& desktop) {
    if (sourceBox.empty() || targetBox.empty())
        return refuse(desktop, texts::PathsEmpty, Icon::None, std::string(texts::PathsEmptyTitle));
    roots = ReadPathBoxes(sourceBox, targetBox);
    if (samePath(roots.SourceRoot, roots.TargetRoot))
        return refuse(desktop, texts::PathsEqual);
    if (liesWithin(roots.SourceRoot, roots.TargetRoot))
        return refuse(desktop, texts::TargetWithinSource);
    if (liesWithin(roots.TargetRoot, roots.SourceRoot))
        return refuse(desktop, texts::SourceWithinTarget);
    if (FolderExists(roots.SourceRoot) != 1)
        return refuse(desktop, texts::SourceMissing);
    if (FolderExists(roots.TargetRoot) != 1)
        return refuse(desktop, texts::TargetMissingFolder, Icon::Exclamation);
    return -1;
}

} // namespace kvl
