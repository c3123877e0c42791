// The program's texts are UTF-8 bytes; file names on POSIX need not be valid UTF-8, so invalid bytes show as
// replacement characters rather than vanish.
#pragma once

#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>

namespace kvl {

inline QString toDisplay(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string fromDisplay(const QString& text) {
    QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace kvl
