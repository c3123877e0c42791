#include "texts/texts.h"
#include "fs/fs.h"
#include "main_window.h"

namespace kvl {

namespace {

// Only a separator is added: blanks at the end belong to the folder's name.
std::string boxTextOf(std::string folder) {
    if (folder.back() != fs::FolderSeparator)
        folder += fs::FolderSeparator;
    return folder;
}

} // namespace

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

} // namespace kvl
