/*
 * Passes report lines to the replacing file until the first error, which is kept, silences later
 * lines and prevents the commit.
 */
#include "report_file.h"

namespace kvl::cli {

ReportFile::ReportFile(const std::string& path) {
    bool opened = false;
    error_ = file_.open(path, opened);
}

void ReportFile::line(std::string_view line) {
    if (error_)
        return;
    if (!(error_ = file_.write(line)))
        error_ = file_.write("\n");
}

bool ReportFile::finish() {
    if (!error_)
        error_ = file_.commit();
    return error_ == 0;
}

} // namespace kvl::cli
