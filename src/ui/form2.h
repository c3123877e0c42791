// The report window and the single accessor through which everything refers to it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "report/report_list.h"

namespace kvl {

class Desktop;

class Form2 : public QWidget {
    Q_OBJECT
public:
    Form2(Desktop& desktop, std::function<void()> showMainWindow);
    ~Form2() override;

    ReportList& list();
    void setCaption(const std::string& caption);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Creates the report window, hidden and empty, on first reference; unload() drops it with its lines, and the
// next reference makes a fresh one.
class ReportWindowSlot {
public:
    ReportWindowSlot(Desktop& desktop, std::function<void()> showMainWindow);
    ~ReportWindowSlot();

    Form2& get();
    bool exists() const;
    void unload();

private:
    Desktop& desktop_;
    std::function<void()> showMainWindow_;
    std::unique_ptr<Form2> window_;
};

} // namespace kvl
