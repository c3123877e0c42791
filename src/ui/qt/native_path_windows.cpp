#include "native_path.h"

#include <QDir>

namespace kvl {

// QFile::encodeName would give the ANSI code page here, which cannot name every file.
std::string corePath(const QString& path) {
    return QDir::toNativeSeparators(path).toUtf8().toStdString();
}

QString qtPath(const std::string& path) {
    return QDir::fromNativeSeparators(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
}

} // namespace kvl
