#include "fs/fs.h"

namespace kvl::fs {

namespace {

// An installed program lies in PREFIX/bin and its page in PREFIX/share/korvalinde.
constexpr std::string_view InstalledPageFolder = "share/korvalinde";

std::string parentOf(const std::string& folder) {
    std::size_t cut = folder.rfind(FolderSeparator);
    return cut == std::string::npos ? std::string(".") : folder.substr(0, cut);
}

} // namespace

// No HTML Help viewer exists here: the page opens in the desktop's default viewer. The page beside the
// program (a build folder, an unpacked archive) comes first; where none lies there, the installed one.
HelpLaunch helpLaunch(const std::string& appPath, const HelpNames& names) {
    const std::string page(names.page);
    std::string beside = appPath + FolderSeparator + page;
    std::string installed =
        parentOf(appPath) + FolderSeparator + std::string(InstalledPageFolder) + FolderSeparator + page;
    const bool useInstalled = !ordinaryFileExists(beside) && ordinaryFileExists(installed);
    std::string shown = useInstalled ? std::move(installed) : std::move(beside);
    return {{}, {}, shown, shown};
}

} // namespace kvl::fs
