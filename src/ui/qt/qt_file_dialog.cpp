#include <QApplication>
#include <QFileDialog>

#include "display_text.h"
#include "native_path.h"
#include "qt_desktop.h"

namespace kvl {

namespace {

// "description|pattern|description|pattern..." as Qt name filters. The pattern goes in a second pair of
// brackets that the dialog hides, so the description reads as given; "*.*" becomes "*", because on Windows
// it matches every file, names without a dot too.
QStringList nameFilters(const std::string& filter) {
    const QStringList parts = toDisplay(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

// The desktop's own folder chooser where the platform theme has one (GTK's through qt6-gtk-platformtheme),
// otherwise Qt's: either takes an empty folder, and a typed folder with Enter chooses it.
void applyFolderSettings(QFileDialog& dialog, const FileDialogSettings& settings) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!settings.initialFolder.empty())
        dialog.setDirectory(qtPath(settings.initialFolder));
}

void applySettings(QFileDialog& dialog, FileDialogKind kind, const FileDialogSettings& settings) {
    const bool save = kind == FileDialogKind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(!save && (settings.flags & dialog_flags::FileMustExist) ? QFileDialog::ExistingFile
                                                                               : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(settings.flags & dialog_flags::OverwritePrompt));
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = nameFilters(settings.filter);
    dialog.setNameFilters(filters);
    if (settings.filterIndex >= 1 && settings.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[settings.filterIndex - 1]);
    if (!settings.initialFolder.empty())
        dialog.setDirectory(qtPath(settings.initialFolder));
    if (!settings.fileName.empty())
        dialog.selectFile(qtPath(settings.fileName));
    // Qt drops the leading dot, as Windows' dialog takes the extension without it.
    dialog.setDefaultSuffix(toDisplay(settings.defaultExtension));
}

} // namespace

std::optional<std::string> QtDesktop::showFileDialog(FileDialogKind kind, FileDialogSettings& settings) {
    QFileDialog dialog(QApplication::activeWindow());
    if (kind == FileDialogKind::Folder)
        applyFolderSettings(dialog, settings);
    else
        applySettings(dialog, kind, settings);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    settings.fileName = corePath(dialog.selectedFiles().constFirst());
    if (kind != FileDialogKind::Folder)
        settings.filterIndex =
            static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    return settings.fileName;
}

} // namespace kvl
