#include <QApplication>

#include "ui/form1.h"
#include "ui/native_path.h"
#include "ui/qt_desktop.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kvl::QtDesktop desktop;
    kvl::Form1 window(desktop, kvl::corePath(QCoreApplication::applicationDirPath()));
    window.show();
    return app.exec();
}
