#include "form1.h"

#include "fs/fs.h"
#include "core/texts.h"

namespace kvl {

void Form1::cmdBrowseRT_Click(int index) {
    CommonDialog1.cancelError = true;
    CommonDialog1.flags = dialog_flags::Explorer | dialog_flags::HideReadOnly;
    if (FolderExists(boxText(index)) == 1)
        CommonDialog1.initialFolder = boxText(index);
    CommonDialog1.filter = texts::AllFilesFilter;
    CommonDialog1.filterIndex = 1;
    CommonDialog1.fileName = texts::BrowseFileName;
    std::optional<std::string> chosen = desktop_.showFileDialog(FileDialogKind::Open, CommonDialog1);
    if (!chosen)
        return;
    std::size_t lastSeparator = chosen->rfind(fs::FolderSeparator);
    // A name without any folder part is a failure like any other: the box stays as it was.
    if (lastSeparator == std::string::npos)
        return;
    setBoxText(index, chosen->substr(0, lastSeparator + 1));
}

void Form1::mnuSwitchRD_Click() {
    std::string kept = boxText(0);
    setBoxText(0, boxText(1));
    setBoxText(1, std::move(kept));
}

} // namespace kvl
