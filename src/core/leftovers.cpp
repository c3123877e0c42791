#include "leftovers.h"

#include <algorithm>

#include "report/report_list.h"
#include "run_window.h"

namespace kvl {

void RemoveLeftovers(const RunContext& run, const VisitedFolder& folder) {
    const fs::Folder& target = folder.target;
    if (!target.isOpen() || folder.temporaries.error != 0)
        return;
    for (const std::string& name : folder.temporaries.names) {
        // A source file of that very name is the user's, copied like any other.
        if (std::binary_search(folder.files.begin(), folder.files.end(), name, fs::nameLess))
            continue;
        fs::ChangesAt at(target, name);
        if (fs::removeTemporary(target, name) != 0)
            run.window.report().AddReportLine({LineKind::LeftoverNotRemoved, target.path() + name});
    }
}

} // namespace kvl
