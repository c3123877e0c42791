// The controls and state of the report window, shared by its form2*.cpp files.
#pragma once

#include <functional>

#include <QElapsedTimer>

#include "forms/desktop.h"
#include "form2.h"
#include "report/report_list.h"
#include "report_model.h"

class QListView;
class QProgressBar;
class QPushButton;

namespace kvl {

class ReportSelection;

struct Form2::Parts {
    Parts(Desktop& desktop, std::function<void()> showMainWindow)
        : desktop(desktop), showMainWindow(std::move(showMainWindow)) {}

    Desktop& desktop;
    std::function<void()> showMainWindow;
    ReportList lines;
    ReportModel model{lines};

    QListView* List1 = nullptr;
    QPushButton* Command1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    ReportSelection* selection = nullptr;

    // Nested key operations keep the list hidden until the outermost one ends.
    int operationDepth = 0;
    bool listHadFocus = false;
    QElapsedTimer sinceProgressShown;
    // Set by the close box: operations under way stop, and the window waits to be destroyed.
    bool unloading = false;
    bool centred = false;
};

} // namespace kvl
