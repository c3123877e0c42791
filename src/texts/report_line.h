// To add a kind: its value in LineKind, its case in AppendReportLine (report_line.cpp), its row in the
// command line's outcome table (cli/cli_policy.cpp) and in tests/texts/report_line_test.cpp.
//
// What a run reports of a file or folder, as a kind and its paths; the one formatter below makes of it the
// exact line the report shows, its paths as ShownName shows them (shown_name.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvl {

enum class LineKind : std::uint8_t {
    SourceNewer,        // the check: source file and target file
    SourceOlder,        // the check: source file and target file
    SizeDiffers,        // both runs: same time, other length: source file and target file
    TargetMissing,      // the check: source file
    ContentsDiffer,     // the content check: same time and length, other bytes: source file and target file
    ContentsUnreadable, // the content check: the file of such a pair, either side, whose bytes cannot be read
    Copied,             // the update: source file
    CopyFailed,         // the update: source file, left as it was after Ignore or Cancel
    CopyAborted,        // the update: source file, whose Abort stopped the run
    OlderNotUpdated,    // the update: source file
    FolderNotCreated,   // the update: target folder
    FolderUnreadable,   // both runs: source folder
    TargetFolderIsLink, // both runs: source folder
    LeftoverNotRemoved, // the update: the leftover temporary file
    CaseCollision,      // both runs: source file or folder whose name the target takes for an earlier one's
    NameRefused,        // both runs: source file or folder whose name the target's file system refuses
    TooLarge,           // both runs: source file larger than the target's file system holds
    TimeNotHeld,        // both runs: source file whose time the target's file system cannot hold
    OldVersionsNotRemoved, // the update: a run folder of kept versions past its days
    Restored,              // the restore: target file put back from its kept version
    RestoreFailed,         // the restore: target file left as it was
    VersionMissing,        // the restore: a path asked for that the run folder does not hold
    Stopped,               // both runs: the user stopped the run; no path
};

struct ReportLine {
    LineKind kind;
    std::string_view path = {};  // the first path the kind names
    std::string_view other = {}; // the second, where the kind names two
};

// Appends the line's bytes to out.
void AppendReportLine(std::string& out, const ReportLine& line);
std::string ReportLineText(const ReportLine& line);

} // namespace kvl
