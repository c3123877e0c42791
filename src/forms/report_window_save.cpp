// Ctrl+S of the report window: its lines saved as a UTF-8 text file with CR LF after every line, written
// fail-safe as a project file is.
#include "desktop.h"
#include "fs/fs.h"
#include "report/report_text.h"
#include "report_window.h"
#include "texts/texts.h"

namespace kvl {

void ReportWindow::onSaveLines() {
    using namespace dialog_flags;
    Desktop& desktop = slot_.desktop_;
    saveDialog_.cancelError = true;
    saveDialog_.flags = Explorer | NoReadOnlyReturn | PathMustExist | HideReadOnly | OverwritePrompt;
    saveDialog_.filter = texts::ReportFileFilter;
    saveDialog_.filterIndex = 1;
    saveDialog_.defaultExtension = texts::ReportFileExtension;
    saveDialog_.fileName.clear();
    const std::weak_ptr<int> alive = alive_;
    std::optional<std::string> chosen = desktop.showFileDialog(FileDialogKind::Save, saveDialog_);
    // The dialog gives the user a turn: the window may have gone meanwhile, with its lines.
    if (!chosen || alive.expired())
        return;
    bool opened = false;
    if (fs::writeFileReplacing(*chosen, ReportText(lines_, "\r\n"), opened) != 0)
        desktop.ask({QuestionKind::ReportNotWritten, *chosen});
}

} // namespace kvl
