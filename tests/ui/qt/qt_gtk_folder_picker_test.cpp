// The folder picker as the GNOME desktop shows it: Qt's GTK platform theme (Debian's qt6-gtk-platformtheme)
// puts GTK's own chooser in its place. The probe program shows it on an X display of its own, and xdotool
// types into it as a user would.
#include <chrono>
#include <vector>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace kvl::test {
namespace {

bool gtkThemeInstalled() {
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platformthemes/libqgtk3.so");
}

// Xvfb on a display number of its own choosing, for as long as this lives.
class VirtualDisplay {
public:
    VirtualDisplay() {
        server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        if (!server_.waitForStarted(5000) || !server_.waitForReadyRead(10000))
            return;
        const QByteArray number = server_.readLine().trimmed();
        if (!number.isEmpty())
            name_ = ":" + QString::fromLatin1(number);
    }
    ~VirtualDisplay() {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    const QString& name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

// Runs xdotool on the display; false when it fails or takes too long. output gets what it printed.
bool xdotool(const QString& display, const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", arguments);
    const bool ran =
        tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (output)
        *output = tool.readAllStandardOutput().trimmed();
    return ran;
}

// Until a window of the process has the keyboard. With no window manager GTK takes it itself a moment after
// the window shows, but a loaded machine can lose that: once the window is visible it is given the keyboard,
// as a user's click would. A loaded machine takes many seconds to start GTK, so the wait is a generous one.
// shown tells whether a window of the process was seen at all.
bool keyboardGoesTo(const QString& display, qint64 pid, bool& shown) {
    shown = false;
    for (QDeadlineTimer deadline(std::chrono::seconds(90)); !deadline.hasExpired();) {
        QByteArray focused;
        if (xdotool(display, {"getwindowfocus", "getwindowpid"}, &focused) &&
            focused == QByteArray::number(pid))
            return true;
        QByteArray windows;
        if (xdotool(display, {"search", "--onlyvisible", "--pid", QString::number(pid)}, &windows) &&
            !windows.isEmpty()) {
            shown = true;
            xdotool(display, {"windowfocus", QString::fromLatin1(windows.split('\n').last())});
        }
        QThread::msleep(50);
    }
    return false;
}

TEST(GtkFolderPicker, AnEmptyFolderTypedWithEnterIsChosenAndEscapeCancels) {
    if (!gtkThemeInstalled() || QStandardPaths::findExecutable("Xvfb").isEmpty() ||
        QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool or Qt's GTK platform theme is not installed";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    struct Row {
        const char* name;
        std::vector<QStringList> input; // xdotool commands, once the chooser shows
        std::string expected;
    };
    TempTree tree;
    // xdotool may lose the first of the letters it has to map to a key: the typed path stays ASCII.
    const std::string empty = tree.folder("new disk");
    tree.file("文件夹/a.txt", "a", timeAt(0));
    const Row rows[] = {
        {"the empty folder's path typed, Enter",
         {{"key", "ctrl+l"}, {"type", "--delay", "20", QString::fromStdString(empty)}, {"key", "Return"}},
         "chosen " + empty},
        {"Escape", {{"key", "Escape"}}, "cancelled"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display.name());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("QT_QPA_PLATFORMTHEME", "gtk3");
        environment.insert("NO_AT_BRIDGE", "1");
        probe.setProcessEnvironment(environment);
        probe.start(KVL_FOLDER_PICKER_PROBE, {QString::fromStdString(tree.path("文件夹"))});
        ASSERT_TRUE(probe.waitForStarted(5000));
        // GTK's chooser is a window of the probe's own; typing starts once it has the keyboard.
        bool shown = false;
        ASSERT_TRUE(keyboardGoesTo(display.name(), probe.processId(), shown))
            << (shown ? "the chooser showed but never had the keyboard" : "the chooser did not show");
        for (const QStringList& command : row.input)
            ASSERT_TRUE(xdotool(display.name(), command)) << command.join(' ').toStdString();
        ASSERT_TRUE(probe.waitForFinished(90'000)) << "the chooser did not close";
        EXPECT_EQ(probe.readAllStandardOutput().trimmed().toStdString(), row.expected);
    }
}

} // namespace
} // namespace kvl::test
