#include "leftovers.h"

#include <algorithm>

#include "report/report_list.h"
#include "run_window.h"
#include "texts.h"

namespace kvl {

void RemoveLeftovers(const RunContext& run, const fs::Folder& target,
                     const std::vector<std::string>& sourceFiles) {
    std::vector<std::string> temporaries;
    if (!target.isOpen() || fs::listTemporaries(target, temporaries) != 0)
        return;
    for (const std::string& name : temporaries) {
        // A source file of that very name is the user's, copied like any other.
        if (std::binary_search(sourceFiles.begin(), sourceFiles.end(), name, fs::nameLess))
            continue;
        if (fs::removeTemporary(target, name) != 0)
            run.window.report().AddReportLine(std::string(texts::LineLeftoverNotRemoved) + target.path() +
                                              name);
    }
}

} // namespace kvl
