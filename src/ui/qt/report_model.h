// The report lines as rows of a list view. New lines join the rows in batches: a view shown during a run
// would otherwise lay out and repaint itself for every line (milliseconds each), far slower than the run.
#pragma once

#include <QAbstractListModel>
#include <QTimer>

#include "report/report_list.h"

namespace kvl {

class ReportModel : public QAbstractListModel, private ReportListObserver {
    Q_OBJECT
public:
    explicit ReportModel(ReportList& list, QObject* parent = nullptr);
    ~ReportModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Makes every line a row now.
    void showNewLines();
    // The lines are going away before the view does: no rows from now on.
    void letGoOfLines();

private:
    void lineAppended(std::string_view line, std::optional<LineKind> kind) override;
    void linesAboutToBeCleared() override;
    void linesCleared() override;

    ReportList* list_;
    int rows_ = 0;
    QTimer batch_;
};

} // namespace kvl
