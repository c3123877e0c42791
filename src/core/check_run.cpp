#include "check_run.h"

#include "report/report_list.h"
#include "run_window.h"
#include "texts/texts.h"

namespace kvl {

namespace {

std::string joined(std::string_view first, std::string_view second, std::string_view third = {}) {
    std::string out;
    out.reserve(first.size() + second.size() + third.size());
    out.append(first).append(second).append(third);
    return out;
}

} // namespace

void CheckFileAction(const RunContext& run, const WalkFile& file) {
    run.window.showStatus(joined(texts::CheckingStatus, file.SourceFile));
    ReportList& report = run.window.report();
    switch (CompareFile(file.source, file.target)) {
    case SourceOlder:
        report.AddReportLine(joined(file.SourceFile, texts::LineSourceOlder, file.TargetFile));
        break;
    case Same:
        break;
    case SizeDiffers:
        report.AddReportLine(joined(file.SourceFile, texts::LineSizeDiffers, file.TargetFile));
        break;
    case SourceNewer:
        report.AddReportLine(joined(file.SourceFile, texts::LineSourceNewer, file.TargetFile));
        break;
    case TargetMissing:
        report.AddReportLine(joined(file.SourceFile, texts::LineTargetMissing));
        break;
    }
}

void CheckTree(const RunContext& run) {
    WalkTree(run, texts::CheckCaption, FolderHook(),
             [&run](const WalkFile& file) { CheckFileAction(run, file); });
}

} // namespace kvl
