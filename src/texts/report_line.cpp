#include "texts/report_line.h"

#include "texts/texts.h"

namespace kvl {

namespace {

void appendAll(std::string& out, std::string_view a, std::string_view b, std::string_view c = {}) {
    out.reserve(out.size() + a.size() + b.size() + c.size());
    out.append(a).append(b).append(c);
}

} // namespace

void AppendReportLine(std::string& out, const ReportLine& line) {
    switch (line.kind) {
    case LineKind::SourceNewer:
        return appendAll(out, line.path, texts::LineSourceNewer, line.other);
    case LineKind::SourceOlder:
        return appendAll(out, line.path, texts::LineSourceOlder, line.other);
    case LineKind::SizeDiffers:
        return appendAll(out, line.path, texts::LineSizeDiffers, line.other);
    case LineKind::TargetMissing:
        return appendAll(out, line.path, texts::LineTargetMissing);
    case LineKind::ContentsDiffer:
        return appendAll(out, line.path, texts::LineContentsDiffer, line.other);
    case LineKind::ContentsUnreadable:
        return appendAll(out, texts::LineContentsUnreadable, line.path);
    case LineKind::Copied:
        return appendAll(out, texts::LineCopied, line.path);
    case LineKind::CopyFailed:
        return appendAll(out, texts::LineNotCopied, line.path);
    case LineKind::CopyAborted:
        return appendAll(out, texts::LineAborted, line.path);
    case LineKind::OlderNotUpdated:
        return appendAll(out, texts::LineOlderNotUpdated, line.path);
    case LineKind::FolderNotCreated:
        return appendAll(out, texts::LineFolderNotCreated, line.path);
    case LineKind::FolderUnreadable:
        return appendAll(out, texts::LineFolderUnreadable, line.path);
    case LineKind::TargetFolderIsLink:
        return appendAll(out, texts::LineTargetFolderIsLink, line.path);
    case LineKind::LeftoverNotRemoved:
        return appendAll(out, texts::LineLeftoverNotRemoved, line.path);
    case LineKind::CaseCollision:
        return appendAll(out, texts::LineCaseCollision, line.path);
    case LineKind::NameRefused:
        return appendAll(out, texts::LineNameRefused, line.path);
    case LineKind::TooLarge:
        return appendAll(out, texts::LineTooLarge, line.path);
    case LineKind::TimeNotHeld:
        return appendAll(out, texts::LineTimeNotHeld, line.path);
    case LineKind::OldVersionsNotRemoved:
        return appendAll(out, texts::LineOldVersionsNotRemoved, line.path);
    case LineKind::Restored:
        return appendAll(out, texts::LineRestored, line.path);
    case LineKind::RestoreFailed:
        return appendAll(out, texts::LineRestoreFailed, line.path);
    case LineKind::VersionMissing:
        return appendAll(out, texts::LineVersionMissing, line.path);
    case LineKind::Stopped:
        return appendAll(out, texts::UserInterrupt, {});
    }
}

std::string ReportLineText(const ReportLine& line) {
    std::string out;
    AppendReportLine(out, line);
    return out;
}

} // namespace kvl
