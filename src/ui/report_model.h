// The report lines as rows of a list view. Rows follow the list through its observer, one line at a time.
#pragma once

#include <QAbstractListModel>

#include "report/report_list.h"

namespace kvl {

class ReportModel : public QAbstractListModel, private ReportListObserver {
    Q_OBJECT
public:
    explicit ReportModel(ReportList& list, QObject* parent = nullptr);
    ~ReportModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void linesAboutToBeAppended(std::size_t first) override;
    void linesAppended() override;
    void linesAboutToBeCleared() override;
    void linesCleared() override;

    ReportList& list_;
};

} // namespace kvl
