#include <QApplication>
#include <QInputDialog>

#include "display_text.h"
#include "qt_desktop.h"
#include "texts/texts.h"

namespace kvl {

// Its spin box takes only numbers of the range, so OK can give no other.
std::optional<int> QtDesktop::askNumber(const NumberRequest& request) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(toDisplay(request.title));
    dialog.setLabelText(toDisplay(request.label));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(request.minimum, request.maximum);
    dialog.setIntValue(request.value);
    dialog.setOkButtonText(toDisplay(texts::Ok));
    dialog.setCancelButtonText(toDisplay(texts::Cancel));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.intValue();
}

} // namespace kvl
