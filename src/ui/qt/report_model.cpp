/*
 * Offers a ReportList's lines to a Qt view while lines are still being appended. New lines wait
 * for a short timer and enter as one insertion, so rows_, the count the view knows, may lag behind
 * the list's size. Clearing and letGoOfLines reset the view instead.
 */
#include "report_model.h"

#include "display_text.h"
#include "texts/texts.h"

namespace kvl {
namespace {

// New lines show this soon after they are appended.
constexpr int BatchMs = 50;

} // namespace

ReportModel::ReportModel(ReportList& list, QObject* parent) : QAbstractListModel(parent), list_(&list) {
    batch_.setSingleShot(true);
    batch_.setInterval(BatchMs);
    connect(&batch_, &QTimer::timeout, this, &ReportModel::showNewLines);
    rows_ = static_cast<int>(list_->size());
    list_->setObserver(this);
}

ReportModel::~ReportModel() {
    if (list_)
        list_->setObserver(nullptr);
}

void ReportModel::letGoOfLines() {
    if (!list_)
        return;
    batch_.stop();
    list_->setObserver(nullptr);
    beginResetModel();
    list_ = nullptr;
    rows_ = 0;
    endResetModel();
}

int ReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    // rows_ is 0 once the list is let go, so this test also keeps list_ from being used when null.
    if (!index.isValid() || index.row() >= rows_)
        return {};
    if (role == Qt::DisplayRole)
        return toDisplay(list_->line(static_cast<std::size_t>(index.row())));
    // The view's own tooltip would be hidden behind every row.
    if (role == Qt::ToolTipRole)
        return toDisplay(texts::ReportTip);
    return {};
}

void ReportModel::showNewLines() {
    batch_.stop();
    const int lines = list_ ? static_cast<int>(list_->size()) : 0;
    if (lines <= rows_)
        return;
    // Qt takes the first and last new row, both included: going from 3 rows to 5 lines inserts
    // rows 3 to 4.
    beginInsertRows(QModelIndex(), rows_, lines - 1);
    rows_ = lines;
    endInsertRows();
}

void ReportModel::lineAppended(std::string_view, std::optional<LineKind>) {
    // A running timer is not restarted, or a steady stream of lines would keep putting the update
    // off.
    if (!batch_.isActive())
        batch_.start();
}

// Must be followed by linesCleared, which ends the reset begun here.
void ReportModel::linesAboutToBeCleared() {
    batch_.stop();
    beginResetModel();
}

void ReportModel::linesCleared() {
    rows_ = 0;
    endResetModel();
}

} // namespace kvl
