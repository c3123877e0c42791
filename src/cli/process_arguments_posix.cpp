#include "process_arguments.h"

#include <filesystem>
#include <system_error>

namespace kvl::cli {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::string absoluteFolder(const std::string& folder) {
    std::error_code error;
    // POSIX paths are bytes, so the narrow form is taken as it is.
    std::filesystem::path full = std::filesystem::absolute(folder, error);
    if (error)
        return folder;
    return full.lexically_normal().string();
}

} // namespace kvl::cli
