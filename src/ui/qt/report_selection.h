// Keeps the view's selection and the lines' selected flags in step. Clicks write the flags at once; the key
// operations write only the flags and hand them to the view in one change at their end, because selecting
// rows one by one in a Qt selection model costs far more than a flag.
#pragma once

#include <QItemSelection>
#include <QObject>

#include "report/report_list.h"

namespace kvl {

class ReportSelection : public QObject {
    Q_OBJECT
public:
    ReportSelection(ReportList& list, QItemSelectionModel& view, QObject* parent = nullptr);

    // Makes the view's selection what the flags say.
    void showFlags();

private:
    void takeFromView(const QItemSelection& selected, const QItemSelection& deselected);

    ReportList& list_;
    QItemSelectionModel& view_;
    bool showing_ = false;
};

} // namespace kvl
