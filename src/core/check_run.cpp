/*
 * Walks the two trees and turns each pair's comparison by time and length into a report line, or
 * none where they agree. CheckTree drops the result that CheckFileAction returns; the content
 * check uses it to go on with equal pairs only.
 */
#include "check_run.h"

#include "report/report_list.h"
#include "run_window.h"
#include "texts/texts.h"

namespace kvl {

CompareResult CheckFileAction(const RunContext& run, const WalkFile& file) {
    run.window.showFileStatus(texts::CheckingStatus, file.SourceFile);
    ReportList& report = run.window.report();
    const CompareResult result = CompareFile(file.source, file.target, run.timeShift);
    switch (result) {
    case SourceOlder:
        report.AddReportLine({LineKind::SourceOlder, file.SourceFile, file.TargetFile});
        break;
    case Same:
        break;
    case SizeDiffers:
        report.AddReportLine({LineKind::SizeDiffers, file.SourceFile, file.TargetFile});
        break;
    case SourceNewer:
        report.AddReportLine({LineKind::SourceNewer, file.SourceFile, file.TargetFile});
        break;
    // Names the source alone, and also covers a pair where either side's facts could not be read.
    case TargetMissing:
        report.AddReportLine({LineKind::TargetMissing, file.SourceFile});
        break;
    }
    return result;
}

void CheckTree(const RunContext& run) {
    WalkTree(run, texts::CheckCaption, FolderHook(),
             [&run](const WalkFile& file) { CheckFileAction(run, file); });
}

} // namespace kvl
