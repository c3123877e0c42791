#include "roots.h"

#include <algorithm>
#include <vector>

#include "fs/fs.h"
#include "prompt.h"

namespace kvl {

namespace {

// A root by its text and by the folders it is: one reached by another name (a link, a bind mount, a junction,
// a subst drive) lies where its real parents are, and a tree nested that way would be copied into itself.
struct Root {
    explicit Root(const std::string& path) : text(path), folders(fs::folderAndParents(path)) {}
    const std::string& text;
    std::vector<fs::FolderIdentity> folders; // its own first, then its real parents
};

// Both roots end in a separator, so a root that begins another is the whole name of a folder above it: a is
// not within ab.
bool textWithin(const Root& inner, const Root& outer) {
    return fs::pathBeginsWith(inner.text, outer.text);
}

bool sameFolder(const Root& a, const Root& b) {
    if (textWithin(a, b) && textWithin(b, a))
        return true;
    return !a.folders.empty() && !b.folders.empty() && a.folders.front() == b.folders.front();
}

bool liesWithin(const Root& inner, const Root& outer) {
    if (textWithin(inner, outer))
        return true;
    return !outer.folders.empty() && inner.folders.size() > 1 &&
           std::find(inner.folders.begin() + 1, inner.folders.end(), outer.folders.front()) !=
               inner.folders.end();
}

bool refuse(Prompt& prompt, QuestionKind why) {
    prompt.ask({why});
    return false;
}

// Whether nothing at all stands at the root's name in a folder that is there: a file there is no folder
// that could be made.
bool onlyTheRootIsMissing(const std::string& root) {
    const std::size_t end = root.find_last_not_of(fs::FolderSeparator);
    // A name without a folder before it names none that could be seen to be there.
    if (end == std::string::npos || root.rfind(fs::FolderSeparator, end) == std::string::npos)
        return false;
    std::string name;
    fs::NativeError error = 0;
    const fs::Folder parent = fs::Folder::openParent(root.substr(0, end + 1), name, error);
    bool taken = true;
    return error == 0 && parent.isOpen() && fs::findFile(parent, name, taken) == 0 && !taken;
}

// A new backup folder on a stick: a missing target whose parent is there is made, one level, when the user
// says so. A missing parent is more likely a drive that is not there, so nothing is offered.
bool targetMadeOnRequest(const std::string& target, Prompt& prompt) {
    if (!onlyTheRootIsMissing(target))
        return false;
    if (prompt.ask({QuestionKind::CreateTarget, target}) != Answer::Yes)
        return false;
    return fs::makeFolderBelow(target, {}) == 0 && FolderExists(target);
}

} // namespace

std::string NormalizeFolder(std::string_view path) {
    std::size_t end = fs::TrailingBlanksDropped ? path.find_last_not_of(' ') : path.size() - 1;
    if (path.empty() || end == std::string_view::npos)
        return {};
    std::string out(path.substr(0, end + 1));
    if (out.back() != fs::FolderSeparator)
        out += fs::FolderSeparator;
    return out;
}

bool FolderExists(const std::string& path) {
    return !path.empty() && fs::folderEnterable(path);
}

Roots ReadPathBoxes(const std::string& sourceBox, const std::string& targetBox) {
    return {NormalizeFolder(sourceBox), NormalizeFolder(targetBox)};
}

bool ValidatePaths(const std::string& sourceBox, const std::string& targetBox, Roots& roots, Prompt& prompt) {
    if (sourceBox.empty() || targetBox.empty())
        return refuse(prompt, QuestionKind::RefusedEmpty);
    roots = ReadPathBoxes(sourceBox, targetBox);
    const Root source(roots.SourceRoot);
    const Root target(roots.TargetRoot);
    if (sameFolder(source, target))
        return refuse(prompt, QuestionKind::RefusedSame);
    if (liesWithin(source, target))
        return refuse(prompt, QuestionKind::RefusedTargetWithinSource);
    if (liesWithin(target, source))
        return refuse(prompt, QuestionKind::RefusedSourceWithinTarget);
    if (!FolderExists(roots.SourceRoot))
        return refuse(prompt, QuestionKind::RefusedSourceMissing);
    if (!FolderExists(roots.TargetRoot) && !targetMadeOnRequest(roots.TargetRoot, prompt))
        return refuse(prompt, QuestionKind::RefusedTargetMissing);
    return true;
}

} // namespace kvl
