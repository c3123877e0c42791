/*
 * Judges what a target's file system would refuse: names a whole listing at a time, length and
 * time one file at a time. ScreenNames passes the files and then the subfolders through one
 * Screen, so both lists share its set of taken names. An empty optional means that nothing stands
 * in the way.
 */
#include "target_screen.h"

#include <string>
#include <unordered_set>

namespace kvl {

namespace {

class Screen {
public:
    explicit Screen(const fs::FileSystemTraits& target) : target_(target) {}

    std::vector<std::optional<LineKind>> pass(const std::vector<std::string>& names) {
        std::vector<std::optional<LineKind>> verdicts;
        verdicts.reserve(names.size());
        for (const std::string& name : names)
            verdicts.push_back(verdict(name));
        return verdicts;
    }

private:
    // A refused name takes no place on the target, so it keeps none from a later one.
    std::optional<LineKind> verdict(const std::string& name) {
        if (fs::nameRefused(target_.names, name))
            return LineKind::NameRefused;
        // Where caseKey gives Read.txt and READ.TXT the same key, the first insert succeeds and
        // the second fails, so the later one collides.
        if (target_.ignoresCase && !taken_.insert(fs::caseKey(name)).second)
            return LineKind::CaseCollision;
        return std::nullopt;
    }

    const fs::FileSystemTraits& target_;
    std::unordered_set<std::string> taken_;
};

} // namespace

NameScreen ScreenNames(const fs::Listing& listing, const fs::FileSystemTraits& target) {
    if (!target.ignoresCase && target.names == fs::NameRule::Any)
        return {};
    Screen screen(target);
    NameScreen out;
    out.files = screen.pass(listing.files);
    out.subfolders = screen.pass(listing.subfolders);
    return out;
}

bool LimitsFiles(const fs::FileSystemTraits& target) {
    return target.largestFile != fs::FileSystemTraits{}.largestFile || target.resolution != fs::ExactTimes;
}

std::optional<LineKind> CannotHold(const fs::FileSystemTraits& target, const fs::FileFacts& source) {
    // A file of exactly the largest length passes; one that breaks both limits is reported as too
    // large.
    if (source.length > target.largestFile)
        return LineKind::TooLarge;
    if (!fs::canHold(target.resolution, source.modified))
        return LineKind::TimeNotHeld;
    return std::nullopt;
}

} // namespace kvl
