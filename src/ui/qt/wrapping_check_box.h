#pragma once

#include <QCheckBox>

namespace kvl {

// A check box whose caption wraps onto further lines within its height, as the layout expects where a caption
// is wider than the box.
class WrappingCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kvl
