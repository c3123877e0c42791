#include "core/texts.h"
#include "fs/fs.h"
#include "main_window.h"

namespace kvl {

void MainWindow::onBrowse(int side) {
    commonDialog_.cancelError = true;
    commonDialog_.flags = dialog_flags::Explorer | dialog_flags::HideReadOnly;
    if (FolderExists(folderText(side)))
        commonDialog_.initialFolder = folderText(side);
    commonDialog_.filter = texts::AllFilesFilter;
    commonDialog_.filterIndex = 1;
    commonDialog_.fileName = texts::BrowseFileName;
    std::optional<std::string> chosen = desktop_.showFileDialog(FileDialogKind::Open, commonDialog_);
    if (!chosen)
        return;
    std::size_t lastSeparator = chosen->rfind(fs::FolderSeparator);
    // A name without any folder part is a failure like any other: the box stays as it was.
    if (lastSeparator == std::string::npos)
        return;
    setFolderText(side, chosen->substr(0, lastSeparator + 1));
}

void MainWindow::onSwapFolders() {
    std::string kept = folderText(SourceSide);
    setFolderText(SourceSide, folderText(TargetSide));
    setFolderText(TargetSide, std::move(kept));
}

} // namespace kvl
