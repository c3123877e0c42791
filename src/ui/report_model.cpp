/*
 * Serves lines to views straight from the report list, holding no copy. As the list's observer it
 * wraps each change in Qt's begin and end calls, so the list has to call it before and after
 * changing.
 */
#include "report_model.h"

#include "core/texts.h"
#include "display_text.h"

namespace kvl {

ReportModel::ReportModel(ReportList& list, QObject* parent) : QAbstractListModel(parent), list_(list) {
    list_.setObserver(this);
}

// The list must outlive the model, which here withdraws the pointer it registered.
ReportModel::~ReportModel() {
    list_.setObserver(nullptr);
}

int ReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list_.size());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= list_.size())
        return {};
    if (role == Qt::DisplayRole)
        return toDisplay(list_.line(static_cast<std::size_t>(index.row())));
    // The view's own tooltip would be hidden behind every row.
    if (role == Qt::ToolTipRole)
        return toDisplay(texts::ReportTip);
    return {};
}

void ReportModel::linesAboutToBeAppended(std::size_t first) {
    // First and last row are equal, so one append announces one line: after five lines, row 5.
    const int row = static_cast<int>(first);
    beginInsertRows(QModelIndex(), row, row);
}

void ReportModel::linesAppended() {
    endInsertRows();
}

void ReportModel::linesAboutToBeCleared() {
    beginResetModel();
}

void ReportModel::linesCleared() {
    endResetModel();
}

} // namespace kvl
