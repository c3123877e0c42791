#include <QApplication>
#include <QFile>

#include "ui/form1.h"
#include "ui/qt_desktop.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kvl::QtDesktop desktop;
    kvl::Form1 window(desktop, QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    window.show();
    return app.exec();
}
