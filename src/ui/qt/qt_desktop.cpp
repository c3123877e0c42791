#include "qt_desktop.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLibraryInfo>
#include <QProcess>
#include <QTranslator>
#include <QUrl>

#include "display_text.h"
#include "native_path.h"

namespace kvl {

QtDesktop::QtDesktop() : translator_(std::make_unique<QTranslator>()) {
    if (translator_->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator_.get());
}

QtDesktop::~QtDesktop() {
    QCoreApplication::removeTranslator(translator_.get());
}

void QtDesktop::setClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(toDisplay(text));
}

bool QtDesktop::startProcess(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << qtPath(argument);
    return QProcess::startDetached(qtPath(program), list);
}

bool QtDesktop::openDocument(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(qtPath(path)));
}

void QtDesktop::yield() {
    if (!eventPass_.due())
        return;
    QCoreApplication::processEvents();
    eventPass_.restart();
}

void QtDesktop::endProgram() {
    // At once, from wherever the call comes: no event is handled any more, nothing is saved. Every temporary
    // file of ours lives only inside one call that never yields, so none can be left behind.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

} // namespace kvl
