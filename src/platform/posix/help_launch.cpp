#include "platform/help_launch.h"

#include "fs/fs.h"

namespace kvl::platform {

namespace {

// An installed program lies in PREFIX/bin and its page in PREFIX/share/korvalinde.
constexpr std::string_view InstalledPageFolder = "share/korvalinde";

std::string parentOf(const std::string& folder) {
    std::size_t cut = folder.rfind(fs::FolderSeparator);
    return cut == std::string::npos ? std::string(".") : folder.substr(0, cut);
}

} // namespace

// No HTML Help viewer exists here: the page opens in the desktop's default viewer. The page beside the
// program (a build folder, an unpacked archive) comes first; where none lies there, the installed one.
HelpLaunch helpLaunch(const std::string& appPath, const HelpNames& names) {
    const std::string page(names.page);
    std::string beside = appPath + fs::FolderSeparator + page;
    std::string installed = parentOf(appPath) + fs::FolderSeparator + std::string(InstalledPageFolder) +
                            fs::FolderSeparator + page;
    const bool useInstalled = !fs::ordinaryFileExists(beside) && fs::ordinaryFileExists(installed);
    std::string shown = useInstalled ? std::move(installed) : std::move(beside);
    return {{}, {}, shown, shown};
}

} // namespace kvl::platform
