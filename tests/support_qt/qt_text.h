// The system's texts as the windows show them.
#pragma once

#include <string_view>

#include <QString>

namespace kvl::test {

inline QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace kvl::test
