// The report window and the single accessor through which everything refers to it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "report/key_operation.h"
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

    // Runs before every unload, which it never cancels: presses the OK button.
    void QueryUnload();

signals:
    // The close box was used; whoever owns the window unloads it, lines and all.
    void unloadRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // form2.cpp
    void createControls();
    void Form_Load();
    void Command1_Click();

    // form2_layout.cpp
    void placeAtLoad();
    void Form_Resize();

    // form2_keys.cpp. False when the pass ended early; then this window may be destroyed.
    bool runKeyOperation(KeyOperation operation);
    void beginKeyOperation(std::size_t count);
    void showProgress(std::size_t index, std::size_t count);
    void endKeyOperation();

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
    // Runs the window's QueryUnload, then destroys it at once.
    void unload();

private:
    // The close box: the window is still inside its own event handler, so it goes when control is back in the
    // event loop; the slot forgets it at once.
    void unloadLater(Form2* window);

    Desktop& desktop_;
    std::function<void()> showMainWindow_;
    std::unique_ptr<Form2> window_;
};

} // namespace kvl
