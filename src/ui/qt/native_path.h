// Paths between Qt and the core: the core holds them as the file-system layer does (UTF-8 with backslashes
// on Windows, the file system's own bytes on POSIX); Qt holds them as QString with forward slashes.
#pragma once

#include <QString>
#include <string>

namespace kvl {

std::string corePath(const QString& path);
QString qtPath(const std::string& path);

} // namespace kvl
