/*
 * Carries the two folder paths and the settings between the main window and project files. Opening
 * a project and loading the default one both parse a file, then fill the two folder boxes and
 * replace settings_. Saving goes the other way: it reads the boxes, builds the file's bytes, and
 * only then asks for a name and writes. Open and save share commonDialog_, so each sets it up anew
 * before showing it.
 */
#include "main_window.h"
#include "project/default_project_place.h"
#include "project/project_file.h"
#include "project/project_store.h"
#include "texts/texts.h"

namespace kvl {

namespace {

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

MessageBoxRequest plainMessage(std::string text) {
    return {std::move(text), Buttons::Ok, Answer::Ok, Icon::None, std::nullopt};
}

} // namespace

void MainWindow::onOpenProject() {
    using namespace dialog_flags;
    setProjectDialog(commonDialog_, Explorer | FileMustExist | HideReadOnly, DefaultProjectFolder(AppPath),
                     "");
    std::optional<std::string> chosen = desktop_.showFileDialog(FileDialogKind::Open, commonDialog_);
    if (!chosen)
        return;
    OpenedProject opened = OpenProjectFile(*chosen, ProjectSignature);
    // Any verdict but these two ends here without a message, and the folders and settings stay as
    // they were.
    if (opened.verdict == OpenVerdict::NotProject) {
        std::string text = std::string(texts::NotProjectOpen) + *chosen + std::string(texts::NotProjectClose);
        desktop_.ask(plainMessage(std::move(text)));
    } else if (opened.verdict == OpenVerdict::Folders) {
        setFolderText(SourceSide, std::move(opened.folders.source));
        setFolderText(TargetSide, std::move(opened.folders.target));
        settings_ = std::move(opened.folders.settings);
    }
}

void MainWindow::onSaveProject() {
    // A run owns the roots until its Click handling ends, stopped or not; the save then works on copies.
    Roots saved = ReadPathBoxes(folderText(SourceSide), folderText(TargetSide));
    // Tests runUnderway_, not runState_: stopRun sets runState_ to Idle at once, while
    // runUnderway_ stays true until endRun, so a save just after a stop still leaves roots_ alone.
    if (!runUnderway_)
        roots_ = saved;
    std::optional<std::string> bytes =
        ProjectFileBytes(ProjectSignature, saved.SourceRoot, saved.TargetRoot, settings_);
    // Before the dialog: no file the user could choose would hold these folders.
    if (!bytes) {
        desktop_.ask(plainMessage(std::string(texts::ProjectCannotHold)));
        return;
    }
    using namespace dialog_flags;
    const std::string folder = MakeDefaultProjectFolder(AppPath);
    setProjectDialog(commonDialog_,
                     Explorer | NoReadOnlyReturn | PathMustExist | HideReadOnly | OverwritePrompt, folder,
                     texts::ProjectExtension);
    // Open uses the same commonDialog_, so a name left in it would otherwise carry over into the
    // save.
    commonDialog_.fileName.clear();
    std::optional<std::string> chosen = desktop_.showFileDialog(FileDialogKind::Save, commonDialog_);
    if (!chosen)
        return;
    // The same bytes go with two paths, the chosen file and the default project's; a false result
    // is reported under the chosen name only.
    if (!SaveProjectFiles(*chosen, DefaultProjectFile(folder, ProjectSignature), *bytes))
        desktop_.ask(plainMessage(std::string(texts::NotProjectOpen) + *chosen +
                                  std::string(texts::ProjectNotWritten)));
}

// Asks and reports nothing: without a loadable default project, the boxes and settings_ keep what
// they hold.
void MainWindow::LoadDefaultProject() {
    std::optional<ProjectFolders> folders = LoadProjectFile(
        DefaultProjectFile(DefaultProjectFolder(AppPath), ProjectSignature), ProjectSignature);
    if (!folders)
        return;
    setFolderText(SourceSide, std::move(folders->source));
    setFolderText(TargetSide, std::move(folders->target));
    settings_ = std::move(folders->settings);
}

} // namespace kvl
