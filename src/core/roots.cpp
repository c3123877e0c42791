#include "roots.h"

#include "fs/fs.h"
#include "prompt.h"
#include "texts.h"

namespace kvl {

namespace {

bool occursWithin(const std::string& needle, const std::string& haystack) {
    return haystack.find(needle) != std::string::npos;
}

bool refuse(Prompt& prompt, std::string_view text, Icon icon = Icon::None,
            std::optional<std::string> title = std::nullopt) {
    prompt.ask({std::string(text), Buttons::Ok, Answer::Ok, icon, std::move(title)});
    return false;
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

bool FolderExists(const std::string& path) {
    return !path.empty() && fs::folderEnterable(path);
}

Roots ReadPathBoxes(const std::string& sourceBox, const std::string& targetBox) {
    return {NormalizeFolder(sourceBox), NormalizeFolder(targetBox)};
}

bool ValidatePaths(const std::string& sourceBox, const std::string& targetBox, Roots& roots, Prompt& prompt) {
    if (sourceBox.empty() || targetBox.empty())
        return refuse(prompt, texts::PathsEmpty, Icon::None, std::string(texts::PathsEmptyTitle));
    roots = ReadPathBoxes(sourceBox, targetBox);
    if (roots.SourceRoot == roots.TargetRoot)
        return refuse(prompt, texts::PathsEqual);
    if (occursWithin(roots.TargetRoot, roots.SourceRoot))
        return refuse(prompt, texts::TargetWithinSource);
    if (occursWithin(roots.SourceRoot, roots.TargetRoot))
        return refuse(prompt, texts::SourceWithinTarget);
    if (!FolderExists(roots.SourceRoot))
        return refuse(prompt, texts::SourceMissing);
    if (!FolderExists(roots.TargetRoot))
        return refuse(prompt, texts::TargetMissingFolder, Icon::Exclamation);
    return true;
}

} // namespace kvl
