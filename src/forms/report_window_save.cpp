// Ctrl+S of the report window: its lines saved as a UTF-8 text file with CR LF after every line, written
// fail-safe as a project file is.
#include "desktop.h"
#include "fs/fs.h"
#include "report_window.h"
#include "texts/texts.h"

namespace kvl {

namespace {

std::string textOf(const ReportList& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text.append(lines.line(i)).append("\r\n");
    return text;
}

} // namespace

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
    if (fs::writeFileReplacing(*chosen, textOf(lines_), opened) != 0)
        desktop.ask({QuestionKind::ReportNotWritten, *chosen});
}

} // namespace kvl
