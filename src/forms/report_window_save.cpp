// Ctrl+S of the report window: its lines saved as a UTF-8 text file with CR LF after every line, written
// fail-safe as a project file is.
#include "desktop.h"
#include "fs/fs.h"
#include "report/report_text.h"
#include "report_window.h"
#include "texts/texts.h"

namespace kvl {

// A line at a time: the lines are not built into one text beside themselves.
bool ReportWindow::saveLines(const std::string& path) const {
    fs::ReplacingFile file;
    bool opened = false;
    fs::NativeError error = file.open(path, opened);
    ReportText(lines_, "\r\n").forEachPiece([&](std::string_view piece) {
        if (!error)
            error = file.write(piece);
    });
    return !error && file.commit() == 0;
}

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
    if (!saveLines(*chosen))
        desktop.ask({QuestionKind::ReportNotWritten, *chosen});
}

} // namespace kvl
