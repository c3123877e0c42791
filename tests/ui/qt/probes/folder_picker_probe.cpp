// Shows the real program's folder picker once, starting in the folder given, and prints what it answered:
// "chosen <path>" or "cancelled". The GTK folder picker test runs it on a display of its own.
#include <cstdio>

#include <QApplication>

#include "ui/qt/qt_desktop.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    kvl::QtDesktop desktop;
    kvl::FileDialogSettings settings{
        true, kvl::dialog_flags::Explorer | kvl::dialog_flags::HideReadOnly, argv[1], "", 1, "readme", ""};
    std::optional<std::string> chosen = desktop.showFileDialog(kvl::FileDialogKind::Folder, settings);
    std::printf(chosen ? "chosen %s\n" : "cancelled\n", chosen ? chosen->c_str() : "");
    return 0;
}
