#include "version_retention.h"

#include <string>

#include "report/report_list.h"
#include "run_window.h"

namespace kvl {

void RemoveOldVersions(const RunContext& run, const RunStamp& own, int days) {
    fs::NativeError error = 0;
    // openBelow refuses a link at the versions folder's name: what it leads to is not ours.
    const fs::Folder versions = fs::Folder::openBelow(run.roots.TargetRoot, VersionsFolderName, error);
    fs::Listing listing;
    if (!versions.isOpen() || fs::listFolder(versions, listing) != 0)
        return;
    const std::time_t kept = static_cast<std::time_t>(days) * 24 * 60 * 60;
    // Links to folders are no subfolders of a listing: they are never looked at here.
    for (const std::string& name : listing.subfolders) {
        std::optional<std::time_t> start = stampTime(name);
        if (!start || name == own.name || own.start - *start <= kept)
            continue;
        if (fs::removeFolderTree(versions, name) != 0)
            run.window.report().AddReportLine(
                {LineKind::OldVersionsNotRemoved,
                 run.roots.TargetRoot + std::string(VersionsFolderName) + fs::FolderSeparator + name});
    }
}

} // namespace kvl
