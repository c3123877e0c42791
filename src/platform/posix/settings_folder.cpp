// The XDG base directory rule.
#include "platform/settings_folder.h"

#include <cstdlib>

namespace kvl::platform {

namespace {

// The folder name of this program among the user's settings, lower case as the others there are.
constexpr std::string_view SettingsName = "korvalinde";

// Only an absolute path counts: the rule says to ignore a relative one.
const char* absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string configHome() {
    if (const char* config = absoluteVariable("XDG_CONFIG_HOME"))
        return withoutTrailingSeparators(config);
    if (const char* home = absoluteVariable("HOME"))
        return withoutTrailingSeparators(home) + "/.config";
    return {};
}

} // namespace

std::string userSettingsFolder() {
    std::string base = configHome();
    if (base.empty())
        return base;
    if (base.back() != '/')
        base += '/';
    return base + std::string(SettingsName);
}

} // namespace kvl::platform
