/*
 * Filters the drag events of a line edit and hands the path of a dropped folder to a callback. The
 * same test, droppedFolder, decides while the drag moves and again at the drop.
 */
#include "folder_drop.h"

#include <optional>

#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>

#include "native_path.h"

namespace kvl {

namespace {

std::optional<QString> droppedFolder(const QMimeData* data) {
    // Two folders or a web link stop here; a single local file gets past this and fails the isDir
    // test below.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return std::nullopt;
    const QString path = data->urls().constFirst().toLocalFile();
    if (!QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

} // namespace

FolderDrop::FolderDrop(QLineEdit& box, std::function<void(std::string)> dropped)
    : QObject(&box), dropped_(std::move(dropped)) {
    // A read-only line edit refuses every drop of its own accord; this filter decides instead.
    box.setAcceptDrops(true);
    box.installEventFilter(this);
}

bool FolderDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (droppedFolder(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // True even for a refused drag, so that the box's own handler does not decide again.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<QString> folder = droppedFolder(drop->mimeData());
        if (!folder) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The box's text is not set here; that is left to the callback.
        dropped_(corePath(*folder));
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace kvl
