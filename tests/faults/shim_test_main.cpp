// The main of a test program whose faults come from the preloaded shim: the shim must be in place before any
// test runs.
#include <gtest/gtest.h>

#include "faults/fault_control.h"

int main(int argc, char** argv) {
    kvl::test::faults::preloadShim(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
