// MainWindow's Load and its commands outside the runs: folder selection, project open and save, the options
// menu's settings, help, about and exit. The runs and their display are in main_window_run.cpp.
#include "main_window.h"

#include "core/kept_versions.h"
#include "fs/fs.h"
#include "platform/help_launch.h"
#include "project/default_project_place.h"
#include "project/project_file.h"
#include "project/project_store.h"
#include "texts/texts.h"

namespace kvl {

namespace {

// The days dialog offers no 0: keeping none is the check item's.
constexpr int FewestKeepVersionsDays = 1;

// Only a separator is added: blanks at the end belong to the folder's name.
std::string boxTextOf(std::string folder) {
    if (folder.back() != fs::FolderSeparator)
        folder += fs::FolderSeparator;
    return folder;
}

// A save's name without an extension gets the filter's; open takes the name as typed.
void setProjectDialog(FileDialogSettings& dialog, std::uint32_t flags, const std::string& folder,
                      std::string_view defaultExtension) {
    dialog.cancelError = true;
    dialog.defaultExtension = defaultExtension;
    dialog.flags = flags;
    dialog.initialFolder = folder;
    dialog.filter = texts::ProjectFilter;
    dialog.filterIndex = 1;
}

} // namespace

MainWindow::MainWindow(MainWindowView& view, Desktop& desktop, std::string appPath,
                       std::function<RunDisplay::Clock::time_point()> now)
    : view_(view), runDisplay_(view.runPainter(), std::move(now)),
      desktop_(desktop, [this] { runDisplay_.flush(); }), AppPath(std::move(appPath)),
      reportWindow_(
          desktop_, [this](ReportWindow& window) { return view_.createReportWindow(window); },
          [this] { view_.showWindow(); }) {
    setConstants();
    runState_ = RunState::Idle;
    view_.setTitle(TitleText);
    endRunDisplay();
    showSettings();
    LoadDefaultProject();
}

MainWindow::~MainWindow() = default;

void MainWindow::setConstants() {
    AppName = texts::AppName;
    ProjectSignature = OurProjectSignature();
    TitleText = texts::TitleText;
}

void MainWindow::setFolderText(int side, std::string text) {
    folderTexts_[side] = std::move(text);
    view_.setFolderText(side, folderTexts_[side]);
}

// A folder picker, not the open-file dialog with a dummy name: through the desktop's own dialog an empty
// folder, such as a new backup disk, could not be chosen at all. The shared settings are still set as before,
// since project open shows the name the last use left.
void MainWindow::onBrowse(int side) {
    commonDialog_.cancelError = true;
    commonDialog_.flags = dialog_flags::Explorer | dialog_flags::HideReadOnly;
    if (FolderExists(folderText(side)))
        commonDialog_.initialFolder = folderText(side);
    commonDialog_.filter = texts::AllFilesFilter;
    commonDialog_.filterIndex = 1;
    commonDialog_.fileName = texts::BrowseFileName;
    std::optional<std::string> chosen = desktop_.showFileDialog(FileDialogKind::Folder, commonDialog_);
    // An empty answer is a failure like any other: the box stays as it was.
    if (!chosen || chosen->empty())
        return;
    setFolderText(side, boxTextOf(std::move(*chosen)));
}

void MainWindow::onFolderDropped(int side, std::string folder) {
    if (!folder.empty())
        setFolderText(side, boxTextOf(std::move(folder)));
}

void MainWindow::onSwapFolders() {
    std::string kept = folderText(SourceSide);
    setFolderText(SourceSide, folderText(TargetSide));
    setFolderText(TargetSide, std::move(kept));
}

void MainWindow::onOpenProject() {
    using namespace dialog_flags;
    setProjectDialog(commonDialog_, Explorer | FileMustExist | HideReadOnly, DefaultProjectFolder(AppPath),
                     "");
    std::optional<std::string> chosen = desktop_.showFileDialog(FileDialogKind::Open, commonDialog_);
    if (!chosen)
        return;
    OpenedProject opened = OpenProjectFile(*chosen, ProjectSignature);
    if (opened.verdict == OpenVerdict::NotProject) {
        desktop_.ask({QuestionKind::NotProject, *chosen});
    } else if (opened.verdict == OpenVerdict::Folders) {
        setFolderText(SourceSide, std::move(opened.folders.source));
        setFolderText(TargetSide, std::move(opened.folders.target));
        takeSettings(std::move(opened.folders.settings));
    }
}

void MainWindow::onSaveProject() {
    // A run owns the roots until its Click handling ends, stopped or not; the save then works on copies.
    Roots saved = ReadPathBoxes(folderText(SourceSide), folderText(TargetSide));
    if (!runUnderway_)
        roots_ = saved;
    std::optional<std::string> bytes =
        ProjectFileBytes(ProjectSignature, saved.SourceRoot, saved.TargetRoot, settings_);
    // Before the dialog: no file the user could choose would hold these folders.
    if (!bytes) {
        desktop_.ask({QuestionKind::ProjectCannotHold});
        return;
    }
    using namespace dialog_flags;
    const std::string folder = MakeDefaultProjectFolder(AppPath);
    setProjectDialog(commonDialog_,
                     Explorer | NoReadOnlyReturn | PathMustExist | HideReadOnly | OverwritePrompt, folder,
                     texts::ProjectExtension);
    commonDialog_.fileName.clear();
    std::optional<std::string> chosen = desktop_.showFileDialog(FileDialogKind::Save, commonDialog_);
    if (!chosen)
        return;
    if (!SaveProjectFiles(*chosen, DefaultProjectFile(folder, ProjectSignature), *bytes))
        desktop_.ask({QuestionKind::ProjectNotWritten, *chosen});
}

void MainWindow::LoadDefaultProject() {
    std::optional<ProjectFolders> folders = LoadProjectFile(
        DefaultProjectFile(DefaultProjectFolder(AppPath), ProjectSignature), ProjectSignature);
    if (!folders)
        return;
    setFolderText(SourceSide, std::move(folders->source));
    setFolderText(TargetSide, std::move(folders->target));
    takeSettings(std::move(folders->settings));
}

void MainWindow::takeSettings(ProjectSettings settings) {
    settings_ = std::move(settings);
    if (const int days = settings_.get(KeepVersionsDays); days > 0)
        keepVersionsDays_ = days;
    showSettings();
}

void MainWindow::showSettings() {
    view_.setChecked(OptionItem::KeepVersions, settings_.get(KeepVersionsDays) > 0);
    view_.setChecked(OptionItem::VerifyCopies, settings_.get(VerifyCopies));
}

void MainWindow::onToggleKeepVersions() {
    settings_.set(KeepVersionsDays, settings_.get(KeepVersionsDays) > 0 ? 0 : keepVersionsDays_);
    showSettings();
}

void MainWindow::onChooseKeepVersionsDays() {
    std::optional<int> days =
        desktop_.askNumber({std::string(texts::KeepDaysTitle), std::string(texts::KeepDaysLabel),
                            keepVersionsDays_, FewestKeepVersionsDays, KeepVersionsDays.maximum});
    if (!days)
        return;
    keepVersionsDays_ = *days;
    settings_.set(KeepVersionsDays, *days);
    showSettings();
}

// The versions of the target the box names now, as the next update would keep them.
void MainWindow::onOpenVersionsFolder() {
    if (folderText(TargetSide).empty()) {
        desktop_.ask({QuestionKind::RefusedEmpty});
        return;
    }
    const std::string folder = NormalizeFolder(folderText(TargetSide)) + std::string(VersionsFolderName);
    if (!FolderExists(folder)) {
        desktop_.ask({QuestionKind::VersionsFolderMissing, folder});
        return;
    }
    if (!desktop_.openDocument(folder))
        desktop_.ask({QuestionKind::VersionsFolderCannotOpen, folder});
}

void MainWindow::onToggleVerifyCopies() {
    settings_.set(VerifyCopies, !settings_.get(VerifyCopies));
    showSettings();
}

void MainWindow::onChooseTimeShift() {
    std::optional<int> hours = desktop_.askNumber(
        {std::string(texts::TimeShiftTitle), std::string(texts::TimeShiftLabel),
         settings_.get(FatTimeShiftHours), FatTimeShiftHours.minimum, FatTimeShiftHours.maximum});
    if (hours)
        settings_.set(FatTimeShiftHours, *hours);
}

void MainWindow::onExit() {
    reportWindow_.unload();
    onClose();
}

void MainWindow::onClose() {
    reportWindow_.unload();
    desktop_.endProgram();
    // Only a test's desktop comes back from endProgram: leave no run going behind the closed window.
    runState_ = RunState::Idle;
    view_.hideWindow();
}

void MainWindow::onHelp() {
    platform::HelpLaunch help =
        platform::helpLaunch(AppPath, {texts::HelpViewer, texts::HelpFile, texts::HelpPage});
    // The viewer would start and show nothing (or an error of its own) for a file that is not there.
    if (!fs::ordinaryFileExists(help.helpFile)) {
        desktop_.ask({QuestionKind::HelpMissing, help.helpFile});
        return;
    }
    const bool byDocument = help.program.empty();
    const bool started = byDocument ? desktop_.openDocument(help.document)
                                    : desktop_.startProcess(help.program, help.arguments);
    if (started)
        return;
    desktop_.ask({QuestionKind::HelpCannotStart, byDocument ? help.document : help.program});
}

void MainWindow::onAbout() {
    desktop_.ask({QuestionKind::About});
}

void MainWindow::perform(MainCommand command) {
    switch (command) {
    case MainCommand::None:
        return;
    case MainCommand::OpenProject:
        return onOpenProject();
    case MainCommand::SaveProject:
        return onSaveProject();
    case MainCommand::Exit:
        return onExit();
    case MainCommand::Check:
        return onCheck();
    case MainCommand::ContentCheck:
        return onContentCheck();
    case MainCommand::Update:
        return onUpdate();
    case MainCommand::ShowReport:
        return onShowReport();
    case MainCommand::SwapFolders:
        return onSwapFolders();
    case MainCommand::BrowseSource:
        return onBrowse(SourceSide);
    case MainCommand::BrowseTarget:
        return onBrowse(TargetSide);
    case MainCommand::Help:
        return onHelp();
    case MainCommand::About:
        return onAbout();
    case MainCommand::ToggleKeepVersions:
        return onToggleKeepVersions();
    case MainCommand::ChooseKeepVersionsDays:
        return onChooseKeepVersionsDays();
    case MainCommand::OpenVersionsFolder:
        return onOpenVersionsFolder();
    case MainCommand::ToggleVerifyCopies:
        return onToggleVerifyCopies();
    case MainCommand::ChooseTimeShift:
        return onChooseTimeShift();
    }
}

} // namespace kvl
