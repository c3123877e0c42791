/*
 * Carries one parsed command through to its exit status. Check and update take their folders from
 * the project file or the command line, have them validated, fill a RunContext and walk the tree;
 * versions and restore branch off earlier and need only a target. One CliSeams object serves as
 * both window and prompt of a run, and collects the status from its lines. The same RunTally goes
 * to the seams, which show it as progress, and to the run context. After a walk the output is
 * flushed, and finish then settles the report file and the status.
 */
#include "cli_run.h"

#include <optional>

#include "cli_seams.h"
#include "core/check_run.h"
#include "core/content_check.h"
#include "core/update_run.h"
#include "core/version_restore.h"
#include "fs/fs.h"
#include "process_arguments.h"
#include "project/project_file.h"
#include "project/project_store.h"
#include "texts/shown_name.h"
#include "texts/texts.h"

namespace kvl::cli {

namespace {

// The settings stay at these defaults when the folders come from the command line, so runCommand
// can fall back on them in either case.
struct Folders {
    std::string source;
    std::string target;
    int timeShiftHours = 0; // the project's
    int keepVersionsDays = 0;
    bool verifyCopies = false;
};

// A folder that is empty once normalised stays as given, for the validation to refuse.
std::string commandLineFolder(const std::string& folder) {
    return NormalizeFolder(folder).empty() ? folder : absoluteFolder(folder);
}

// The project file's folders exactly as read, as the window takes them into its boxes.
std::optional<Folders> projectFolders(const std::string& path, Output& output) {
    OpenedProject opened = OpenProjectFile(path, OurProjectSignature());
    switch (opened.verdict) {
    case OpenVerdict::Folders:
        return Folders{std::move(opened.folders.source), std::move(opened.folders.target),
                       opened.folders.settings.get(FatTimeShiftHours),
                       opened.folders.settings.get(KeepVersionsDays),
                       opened.folders.settings.get(VerifyCopies)};
    case OpenVerdict::NotProject:
        output.message(std::string(texts::NotProjectOpen) + ShownName(path) +
                       std::string(texts::NotProjectClose));
        return std::nullopt;
    case OpenVerdict::Silent:
        break;
    }
    // Silent ends here, so that the user still learns why the run did not start.
    output.message(std::string(texts::CliProjectUnreadable) + ShownName(path));
    return std::nullopt;
}

// The status the lines gave, and the report file put in place where one is asked for.
ExitStatus finish(const Options& options, Output& output, CliSeams& seams) {
    ExitStatus status = seams.status();
    if (!seams.finishReportFile()) {
        output.message(std::string(texts::CliReportUnwritable) + ShownName(*options.reportFile));
        // Stopped is kept even when the report file fails too; any other status, Success or
        // Differences for example, gives way to ReportUnwritable.
        if (status != Stopped)
            status = ReportUnwritable;
    }
    return status;
}

// The target of versions and restore, a whole path, or nothing when it is no folder.
std::optional<std::string> versionsTarget(const Options& options, Output& output) {
    // The path is made absolute, normalised and tested before any versions are looked for. The
    // message below shows the target as it was typed, not the converted path.
    std::string target = NormalizeFolder(commandLineFolder(options.target));
    if (!target.empty() && FolderExists(target))
        return target;
    output.message(std::string(texts::CliNotAFolder) + ShownName(options.target));
    return std::nullopt;
}

ExitStatus listVersions(const Options& options, Output& output) {
    std::optional<std::string> target = versionsTarget(options, output);
    if (!target)
        return RootsRefused;
    std::vector<KeptRun> runs = ListKeptRuns(*target);
    // No kept runs is no failure: the notice goes to standard error, standard output stays empty,
    // and the status is Success.
    if (runs.empty())
        output.message(std::string(texts::CliNoVersions) + ShownName(*target));
    for (const KeptRun& run : runs)
        output.reportLine(ShownName(run.name) + std::string(texts::VersionsRunFiles) +
                          std::to_string(run.files) + std::string(texts::VersionsRunBytes) +
                          std::to_string(run.bytes) + std::string(texts::VersionsRunEnd));
    return Success;
}

ExitStatus restoreVersions(const Options& options, Output& output) {
    std::optional<std::string> target = versionsTarget(options, output);
    if (!target)
        return RootsRefused;
    // Tested before the seams exist, because their constructor already opens the way for the
    // report file; an unknown run name leaves that untouched.
    if (!KeptRunExists(*target, options.runName)) {
        output.message(std::string(texts::CliNoSuchRun) + ShownName(options.runName));
        return RootsRefused;
    }
    RunTally tally;
    CliSeams seams(options, output, tally);
    // A restore has no source, so that root stays empty. The seams are passed twice, once for each
    // of the two interfaces they implement.
    RunContext run{Roots{{}, *target}, seams, seams, &tally};
    RestoreRun(run, options.runName, options.restorePaths);
    output.flush();
    return finish(options, output, seams);
}

} // namespace

ExitStatus runCommand(const Options& options, Output& output) {
    switch (options.command) {
    case Command::Versions:
        return listVersions(options, output);
    case Command::Restore:
        return restoreVersions(options, output);
    case Command::Check:
    case Command::Update:
        break;
    }
    std::optional<Folders> folders;
    if (options.projectFile)
        folders = projectFolders(*options.projectFile, output);
    else
        folders = Folders{commandLineFolder(options.source), commandLineFolder(options.target)};
    if (!folders)
        return ProjectUnusable;

    RunTally tally;
    // The seams keep references to the options, the output and the tally, so the tally must be
    // declared before them and outlive them. They must also exist before the validation, which
    // puts its questions through them.
    CliSeams seams(options, output, tally);
    Roots roots;
    // A refusal returns without finish, so no report file is put in place for a run that never
    // began.
    if (!ValidatePaths(folders->source, folders->target, roots, seams))
        return RootsRefused;
    RunContext run{roots, seams, seams, &tally};
    // value_or asks whether the option was given, not whether it is zero: with 30 days in the
    // project, --keep-versions=0 gives 0, and no option gives 30. The time shift below follows the
    // same rule.
    run.keepVersionsDays = options.keepVersionsDays.value_or(folders->keepVersionsDays);
    // The option can only switch verifying on; a project that asks for it cannot be overruled from
    // the command line.
    run.verifyCopies = options.verifyCopies || folders->verifyCopies;
    run.timeShift = TimeShift{options.timeShiftHours.value_or(folders->timeShiftHours)};
    // The parser refuses --contents for other commands, so this choice arises only for a check.
    if (options.command == Command::Check && options.contents)
        ContentCheckTree(run);
    else if (options.command == Command::Check)
        CheckTree(run);
    else
        UpdateTree(run);
    output.flush();
    return finish(options, output, seams);
}

} // namespace kvl::cli
