#pragma once

#include <QFont>

namespace kvl {

// The layout was drawn for "宋体"; where that family is missing the CJK font the README installs stands in,
// so Chinese never renders as boxes.
QFont songFont(double points);

} // namespace kvl
