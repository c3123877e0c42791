// Lets a folder box take a folder dragged from a file manager: one local folder, nothing else.
#pragma once

#include <functional>
#include <string>

#include <QObject>

class QLineEdit;

namespace kvl {

class FolderDrop : public QObject {
    Q_OBJECT
public:
    // dropped gets the folder's path as the core holds paths. The box owns this.
    FolderDrop(QLineEdit& box, std::function<void(std::string)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(std::string)> dropped_;
};

} // namespace kvl
