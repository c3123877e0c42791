// main() of a window test whose faults come from the preloaded shim: the shim in place first, then what every
// window test's main does.
#include <QApplication>

#include <gtest/gtest.h>

#include "faults/fault_control.h"

int main(int argc, char** argv) {
    kvl::test::faults::preloadShim(argc, argv);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
