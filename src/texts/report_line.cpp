/*
 * Builds a report line by appending to the caller's string, with the kind deciding the fixed text
 * and whether the path stands before or after it. Paths go through AppendShownName, while the
 * fixed texts are appended unchanged. No line end is added, so whoever writes the lines out must
 * supply it.
 */
#include "texts/report_line.h"

#include "texts/shown_name.h"
#include "texts/texts.h"

namespace kvl {

namespace {

// A line the path begins.
void pathFirst(std::string& out, std::string_view path, std::string_view text, std::string_view other = {}) {
    AppendShownName(out, path);
    out.append(text);
    // An empty other appends nothing, which lets kinds with one path use this helper too.
    AppendShownName(out, other);
}

// A line the text begins.
void textFirst(std::string& out, std::string_view text, std::string_view path) {
    // Added to what out already holds; a caller that reuses its string must clear it first, as
    // ReportList does.
    out.append(text);
    AppendShownName(out, path);
}

} // namespace

void AppendReportLine(std::string& out, const ReportLine& line) {
    switch (line.kind) {
    case LineKind::SourceNewer:
        // Path "a" and other "b" give "a", the fixed text, then "b".
        return pathFirst(out, line.path, texts::LineSourceNewer, line.other);
    case LineKind::SourceOlder:
        return pathFirst(out, line.path, texts::LineSourceOlder, line.other);
    case LineKind::SizeDiffers:
        return pathFirst(out, line.path, texts::LineSizeDiffers, line.other);
    case LineKind::TargetMissing:
        // The other path is not passed on, so it would not show even if the caller had set it.
        return pathFirst(out, line.path, texts::LineTargetMissing);
    case LineKind::ContentsDiffer:
        return pathFirst(out, line.path, texts::LineContentsDiffer, line.other);
    case LineKind::ContentsUnreadable:
        return textFirst(out, texts::LineContentsUnreadable, line.path);
    case LineKind::Copied:
        return textFirst(out, texts::LineCopied, line.path);
    case LineKind::CopyFailed:
        return textFirst(out, texts::LineNotCopied, line.path);
    case LineKind::CopyAborted:
        return textFirst(out, texts::LineAborted, line.path);
    case LineKind::OlderNotUpdated:
        return textFirst(out, texts::LineOlderNotUpdated, line.path);
    case LineKind::FolderNotCreated:
        return textFirst(out, texts::LineFolderNotCreated, line.path);
    case LineKind::FolderUnreadable:
        return textFirst(out, texts::LineFolderUnreadable, line.path);
    case LineKind::TargetFolderIsLink:
        return textFirst(out, texts::LineTargetFolderIsLink, line.path);
    case LineKind::LeftoverNotRemoved:
        return textFirst(out, texts::LineLeftoverNotRemoved, line.path);
    case LineKind::CaseCollision:
        return textFirst(out, texts::LineCaseCollision, line.path);
    case LineKind::NameRefused:
        return textFirst(out, texts::LineNameRefused, line.path);
    case LineKind::TooLarge:
        return textFirst(out, texts::LineTooLarge, line.path);
    case LineKind::TimeNotHeld:
        return textFirst(out, texts::LineTimeNotHeld, line.path);
    case LineKind::OldVersionsNotRemoved:
        return textFirst(out, texts::LineOldVersionsNotRemoved, line.path);
    case LineKind::Restored:
        return textFirst(out, texts::LineRestored, line.path);
    case LineKind::RestoreFailed:
        return textFirst(out, texts::LineRestoreFailed, line.path);
    case LineKind::VersionMissing:
        return textFirst(out, texts::LineVersionMissing, line.path);
    case LineKind::Stopped:
        // Neither path is read for this kind.
        out.append(texts::UserInterrupt);
        return;
    }
}

// Makes a new string for each call; code that formats many lines can call AppendReportLine with
// one string and reuse its storage.
std::string ReportLineText(const ReportLine& line) {
    std::string out;
    AppendReportLine(out, line);
    return out;
}

} // namespace kvl
