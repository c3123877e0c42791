/*
 * Turns a run's start time into a folder name and back, finds a name not yet taken, and makes and
 * opens the folders for replaced files. The name is local time to the second, and reading one back
 * relies on formatting it again. KeptVersions remembers the folder it opened last, so repeated
 * requests for it skip the walk down from the root. The pointer it hands out refers to that one
 * member, so a request for a different folder changes or closes what an earlier pointer shows.
 */
#include "kept_versions.h"

#include <array>
#include <chrono>
#include <thread>

namespace kvl {

std::string versionStamp(std::time_t start) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &start);
#else
    localtime_r(&start, &local);
#endif
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d %H%M%S", &local);
    return text.data();
}

std::optional<std::time_t> stampTime(std::string_view name) {
    constexpr std::string_view form = "0000-00-00 000000";
    if (name.size() != form.size())
        return std::nullopt;
    // A '0' in the form stands for any digit; other characters must match exactly.
    for (std::size_t i = 0; i < form.size(); ++i)
        if (form[i] == '0' ? name[i] < '0' || name[i] > '9' : name[i] != form[i])
            return std::nullopt;
    auto digits = [name](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i)
            value = value * 10 + (name[i] - '0');
        return value;
    };
    std::tm local{};
    local.tm_year = digits(0, 4) - 1900;
    local.tm_mon = digits(5, 2) - 1;
    local.tm_mday = digits(8, 2);
    local.tm_hour = digits(11, 2);
    local.tm_min = digits(13, 2);
    local.tm_sec = digits(15, 2);
    // Lets mktime find out whether daylight saving time applied at that moment.
    local.tm_isdst = -1;
    std::time_t time = std::mktime(&local);
    // mktime carries a 31st of February into March: only a name that is a stamp's of its own time counts.
    if (time == static_cast<std::time_t>(-1) || versionStamp(time) != name)
        return std::nullopt;
    return time;
}

RunStamp unusedStamp(const std::string& TargetRoot) {
    for (;;) {
        const auto now = std::chrono::system_clock::now();
        RunStamp stamp{std::chrono::system_clock::to_time_t(now), {}};
        stamp.name = versionStamp(stamp.start);
        // This only looks; the folder itself is made later, by folderFor.
        if (!fs::folderBelowExists(TargetRoot,
                                   std::string(VersionsFolderName) + fs::FolderSeparator + stamp.name))
            return stamp;
        std::this_thread::sleep_until(std::chrono::system_clock::from_time_t(stamp.start + 1));
    }
}

KeptVersions::KeptVersions(std::string TargetRoot, std::string stamp)
    : root_(std::move(TargetRoot)), stamp_(std::move(stamp)) {}

const fs::Folder* KeptVersions::folderFor(std::string_view below, fs::NativeError& error) {
    std::string relative = std::string(VersionsFolderName) + fs::FolderSeparator + stamp_;
    if (!below.empty())
        relative.append(1, fs::FolderSeparator).append(below);
    // Makes "a/" and "a" the same key for the remembered folder.
    while (!relative.empty() && relative.back() == fs::FolderSeparator)
        relative.pop_back();
    error = 0;
    if (opened_.isOpen() && openedBelow_ == relative)
        return &opened_;
    // Closed before anything can fail, so that a later call cannot take the old folder for a
    // match.
    opened_ = fs::Folder();
    // Each folder from the top down, as the walk makes the target's own.
    for (std::size_t end = relative.find(fs::FolderSeparator);;
         end = relative.find(fs::FolderSeparator, end + 1)) {
        // For "v/s/a" the parts are "v", "v/s" and "v/s/a"; in the last round end is npos and
        // substr yields the whole path.
        std::string_view part = std::string_view(relative).substr(0, end);
        if (!fs::folderBelowExists(root_, part)) {
            if ((error = fs::makeFolderBelow(root_, part)) != 0)
                return nullptr;
            // Hidden or not, the versions are kept: a failure to hide them is no reason to refuse the copy.
            if (part == VersionsFolderName)
                fs::hideFolderBelow(root_, part);
        }
        if (end == std::string::npos)
            break;
    }
    opened_ = fs::Folder::openBelow(root_, relative, error);
    if (!opened_.isOpen())
        return nullptr;
    openedBelow_ = relative;
    return &opened_;
}

} // namespace kvl
