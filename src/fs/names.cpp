#include "fs/names.h"

namespace kvl::fs {

std::vector<std::string> folderNames(std::string_view relative, std::string_view separators) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < relative.size()) {
        std::size_t end = relative.find_first_of(separators, start);
        if (end == std::string_view::npos)
            end = relative.size();
        if (end > start)
            names.emplace_back(relative.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

} // namespace kvl::fs
