#include <QApplication>

#include "ui/qt/native_path.h"
#include "ui/qt/qt_desktop.h"
#include "ui/qt/qt_main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kvl::QtDesktop desktop;
    kvl::QtMainWindow window(desktop, kvl::corePath(QCoreApplication::applicationDirPath()));
    window.show();
    return app.exec();
}
