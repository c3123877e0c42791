/*
 * Carries selection both ways between the list's flags and Qt's selection model. A change in the
 * view arrives in takeFromView, which writes the flags row by row; showFlags goes the other way,
 * folding flagged lines into ranges and selecting them in one call.
 */
#include "report_selection.h"

namespace kvl {
namespace {

void setFlags(ReportList& list, const QItemSelection& ranges, bool selected) {
    for (const QItemSelectionRange& range : ranges) {
        if (!range.isValid())
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            list.setSelected(static_cast<std::size_t>(row), selected);
    }
}

} // namespace

ReportSelection::ReportSelection(ReportList& list, QItemSelectionModel& view, QObject* parent)
    : QObject(parent), list_(list), view_(view) {
    connect(&view_, &QItemSelectionModel::selectionChanged, this, &ReportSelection::takeFromView);
}

void ReportSelection::showFlags() {
    const QAbstractItemModel* model = view_.model();
    QItemSelection runs;
    const std::size_t count = list_.size();
    // Neighbouring flagged lines become one range: flags 0 1 1 0 1 give rows 1 to 2 and row 4.
    for (std::size_t first = 0; first < count;) {
        if (!list_.selected(first)) {
            ++first;
            continue;
        }
        std::size_t last = first;
        while (last + 1 < count && list_.selected(last + 1))
            ++last;
        runs.append(QItemSelectionRange(model->index(static_cast<int>(first), 0),
                                        model->index(static_cast<int>(last), 0)));
        first = last + 1;
    }
    // Without this guard, clearSelection would come back through takeFromView and clear the very
    // flags being shown.
    showing_ = true;
    // Two steps, each against an empty side: comparing an old and a new selection of many ranges is
    // quadratic.
    view_.clearSelection();
    view_.select(runs, QItemSelectionModel::Select);
    showing_ = false;
}

void ReportSelection::takeFromView(const QItemSelection& selected, const QItemSelection& deselected) {
    if (showing_)
        return;
    setFlags(list_, deselected, false);
    setFlags(list_, selected, true);
}

} // namespace kvl
