// A source file and its target, for the tests of CopyOneFile: source/<name> and target/<name>, the source
// newer.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "copy_test_support.h"
#include "core/folder_copy.h"
#include "support/temp_tree.h"

namespace kvl::test {

// The checks below compare times for equality, so a copy must carry exactly this time, not the
// time at which it was made.
inline const fs::FileTime PairSourceTime = timeAt(1'700'000'000, 123'456'789);
inline const fs::FileTime PairOldTime = timeAt(1'600'000'000, 5);

struct CopyPair {
    // Declared first and so destroyed last, after the two folders opened inside it.
    TempTree tree;
    std::string name;
    fs::Folder source;
    fs::Folder target;

    explicit CopyPair(std::string fileName = "a.txt", bool withTarget = true) : name(std::move(fileName)) {
        tree.file("source/" + name, "new contents", PairSourceTime);
        if (withTarget)
            tree.file("target/" + name, "old", PairOldTime);
        else
            tree.folder("target");
        // Opened only after the files are made, as both folders must exist by then; without a
        // target file the constructor makes the empty folder itself.
        source = openFolder(tree.path("source"));
        target = openFolder(tree.path("target"));
    }
    std::string sourcePath() const { return tree.path("source/" + name); }
    std::string targetPath() const { return tree.path("target/" + name); }
    CopyOutcome copy(Prompt& prompt) const {
        return CopyOneFile({source, name}, {target, name}, targetPath(), prompt);
    }
    void expectCopied() const {
        EXPECT_EQ(tree.read("target/" + name), "new contents");
        EXPECT_EQ(tree.facts("target/" + name).modified, PairSourceTime);
    }
    // Needs a pair made with its target. Contents and time are compared, while modes and
    // attributes are left to the tests.
    void expectOld() const {
        EXPECT_EQ(tree.read("target/" + name), "old");
        EXPECT_EQ(tree.facts("target/" + name).modified, PairOldTime);
    }
};

} // namespace kvl::test
