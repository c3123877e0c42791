/*
 * Opens, saves and preloads the pair of folders shown in box 0 (source) and box 1 (target).
 * Opening and saving share CommonDialog1, so each sets it up afresh before showing it. A save
 * turns the boxes into bytes first and asks for a file name only once there is something to write.
 * Cancelling either dialog leaves the boxes as they were.
 */
#include "form1.h"

#include "core/texts.h"
#include "project/project_file.h"
#include "project/project_store.h"

namespace kvl {

namespace {

// Leaves dialog.fileName alone; a caller that needs it empty clears it itself.
void setProjectDialog(FileDialogSettings& dialog, std::uint32_t flags, const std::string& appPath) {
    dialog.cancelError = true;
    dialog.flags = flags;
    dialog.initialFolder = appPath;
    dialog.filter = texts::ProjectFilter;
    dialog.filterIndex = 1;
}

MessageBoxRequest plainMessage(std::string text) {
    return {std::move(text), Buttons::Ok, Answer::Ok, Icon::None, std::nullopt};
}

} // namespace

void Form1::mnuOpen_Click() {
    using namespace dialog_flags;
    setProjectDialog(CommonDialog1, Explorer | FileMustExist | HideReadOnly, AppPath);
    std::optional<std::string> chosen = desktop_.showFileDialog(FileDialogKind::Open, CommonDialog1);
    if (!chosen)
        return;
    OpenedProject opened = OpenProjectFile(*chosen, ProjectSignature);
    // Any verdict other than these two leaves both boxes unchanged and shows no message here.
    if (opened.verdict == OpenVerdict::NotProject) {
        std::string text = std::string(texts::NotProjectOpen) + *chosen + std::string(texts::NotProjectClose);
        desktop_.showMessage(plainMessage(std::move(text)));
    } else if (opened.verdict == OpenVerdict::Folders) {
        setBoxText(0, std::move(opened.folders.source));
        setBoxText(1, std::move(opened.folders.target));
    }
}

void Form1::mnuSave_Click() {
    // A run owns the roots until its Click handling ends, stopped or not; the save then works on copies.
    Roots saved = ReadPathBoxes(boxText(0), boxText(1));
    if (!runUnderway_)
        roots_ = saved;
    std::optional<std::string> bytes = ProjectFileBytes(ProjectSignature, saved.SourceRoot, saved.TargetRoot);
    // Before the dialog: no file the user could choose would hold these folders.
    if (!bytes) {
        desktop_.showMessage(plainMessage(std::string(texts::ProjectCannotHold)));
        return;
    }
    using namespace dialog_flags;
    setProjectDialog(CommonDialog1,
                     Explorer | NoReadOnlyReturn | PathMustExist | HideReadOnly | OverwritePrompt, AppPath);
    // The browse command leaves its own file name in these shared settings, and the save dialog
    // would otherwise start with it.
    CommonDialog1.fileName.clear();
    std::optional<std::string> chosen = desktop_.showFileDialog(FileDialogKind::Save, CommonDialog1);
    if (!chosen)
        return;
    // The default project file goes along with the chosen one; it is the file LoadDefaultProject
    // reads.
    if (!SaveProjectFiles(*chosen, DefaultProjectFile(AppPath, ProjectSignature), *bytes))
        desktop_.showMessage(plainMessage(std::string(texts::NotProjectOpen) + *chosen +
                                          std::string(texts::ProjectNotWritten)));
}

// Silent when nothing can be loaded: the boxes then keep what they hold.
void Form1::LoadDefaultProject() {
    std::optional<ProjectFolders> folders =
        LoadProjectFile(DefaultProjectFile(AppPath, ProjectSignature), ProjectSignature);
    if (!folders)
        return;
    setBoxText(0, std::move(folders->source));
    setBoxText(1, std::move(folders->target));
}

} // namespace kvl
