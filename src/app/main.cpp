#include <QApplication>

#include "ui/qt/native_path.h"
#include "ui/qt/qt_desktop.h"
#include "ui/qt/qt_main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Wayland compositors match the window to its desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(KVL_APP_ID));
    kvl::QtDesktop desktop;
    kvl::QtMainWindow window(desktop, kvl::corePath(QCoreApplication::applicationDirPath()));
    window.show();
    return app.exec();
}
