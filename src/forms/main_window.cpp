#include "main_window.h"

#include "texts/texts.h"

namespace kvl {

MainWindow::MainWindow(MainWindowView& view, Desktop& desktop, std::string appPath)
    : view_(view), desktop_(desktop), AppPath(std::move(appPath)),
      reportWindow_(
          desktop_, [this](ReportWindow& window) { return view_.createReportWindow(window); },
          [this] { view_.showWindow(); }) {
    setConstants();
    runState_ = RunState::Idle;
    view_.setTitle(TitleText);
    endRunDisplay();
    LoadDefaultProject();
}

MainWindow::~MainWindow() = default;

void MainWindow::setConstants() {
    VersionText = texts::VersionText;
    AppName = texts::AppName;
    ProjectSignature = AppName + std::string(texts::ProjectExtension);
    TitleText = texts::TitleText;
}

void MainWindow::setFolderText(int side, std::string text) {
    folderTexts_[side] = std::move(text);
    view_.setFolderText(side, folderTexts_[side]);
}

} // namespace kvl
