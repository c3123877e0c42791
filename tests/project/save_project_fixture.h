// A chosen project file and the default file beside the program, each with old contents, for the save tests.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace kvl::test {

inline const std::string Saved = "Korvalinde.KVL\r\n/new/\r\n/other/\r\n";
inline const std::string OldChosen = "Korvalinde.KVL\r\n/old/\r\n/old2/\r\n";
inline const std::string OldDefault = "Korvalinde.KVL\r\n/default/\r\n/default2/\r\n";

class SaveProjectFilesTest : public testing::Test {
protected:
    void SetUp() override {
        tree.file("app/Korvalinde.KVL", OldDefault, timeAt(1'600'000'000));
        tree.file("projects/mine.KVL", OldChosen, timeAt(1'600'000'000));
    }
    std::string defaultFile() const { return tree.path("app/Korvalinde.KVL"); }

    TempTree tree;
};

} // namespace kvl::test
