/*
 * Converts through QFile's encodeName and decodeName, one for each direction, leaving separators
 * as they are.
 */
#include "native_path.h"

#include <QFile>

namespace kvl {

std::string corePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString qtPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace kvl
