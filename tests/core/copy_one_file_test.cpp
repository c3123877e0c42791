/*
 * Checks that CopyOneFile copies without a prompt both over an ordinary older target and into a
 * folder that has none.
 */
#include <gtest/gtest.h>

#include <string>

#include "copy_pair.h"
#include "copy_test_support.h"
#include "core/folder_copy.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {
namespace {

TEST(CopyOneFile, PlainAndMissingTargetsAreCopiedWithoutAsking) {
    for (bool withTarget : {true, false}) {
        SCOPED_TRACE(withTarget ? "plain target" : "missing target");
        CopyPair pair("a.txt", withTarget);
        ScriptedDesktop desktop;

        EXPECT_EQ(pair.copy(desktop), Copied);
        EXPECT_TRUE(desktop.messages.empty());
        pair.expectCopied();
        // The exact list also catches a temporary file left beside the copy.
        EXPECT_EQ(namesIn(pair.tree.path("target")), std::vector<std::string>{"a.txt"});
    }
}

} // namespace
} // namespace kvl::test
