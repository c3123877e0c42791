/*
 * Shows the form, then sends it simulated clicks and key sequences through Qt. Child widgets are
 * found by object name, a prefix plus the index, so index 0 looks for Text1_0 or cmdBrowseRT_0.
 */
#include "form1_commands.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kvl::test {

Form1Commands::Form1Commands(Form1& form) : form_(form) {
    form_.show();
    form_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form_));
}

std::string Form1Commands::box(int index) const {
    const std::string& text = form_.boxText(index);
    auto* shown = form_.findChild<QLineEdit*>("Text1_" + QString::number(index));
    EXPECT_NE(shown, nullptr);
    // EXPECT_NE records the failure but carries on, so a missing box needs this guard.
    if (shown) {
        EXPECT_EQ(shown->text(), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    return text;
}

void Form1Commands::clickBrowse(int index) {
    auto* button = form_.findChild<QPushButton*>("cmdBrowseRT_" + QString::number(index));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

void Form1Commands::press(const QKeySequence& keys) {
    QTest::keySequence(&form_, keys);
}

} // namespace kvl::test
