// Listing a folder and reading facts the ways the walk does, for the tests of the file-system layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fs/fs.h"
#include "support/temp_tree.h"

namespace kvl::test {

using Names = std::vector<std::string>;

inline fs::Listing listed(const std::string& path, fs::NativeError& error) {
    fs::Listing out;
    fs::Folder folder = fs::Folder::open(path, error);
    if (error == 0)
        error = fs::listFolder(folder, out);
    return out;
}

struct FactsRow {
    const char* name; // in the tree's root
    bool readable;
    fs::FileTime time;
    std::uint64_t length;
};

// Both forms, relative to the open folder and by path, must give each row's facts.
inline void expectFacts(const TempTree& tree, const std::vector<FactsRow>& rows) {
    fs::NativeError error = 0;
    fs::Folder folder = fs::Folder::open(tree.root(), error);
    ASSERT_EQ(error, 0);
    for (const FactsRow& row : rows) {
        SCOPED_TRACE(row.name);
        fs::FileFacts byFolder;
        fs::FileFacts byPath;
        fs::NativeError folderError = fs::readFacts(folder, row.name, byFolder);
        fs::NativeError pathError = fs::readFacts(tree.path(row.name), byPath);
        EXPECT_EQ(folderError == 0, row.readable);
        EXPECT_EQ(pathError == 0, row.readable);
        if (row.readable) {
            EXPECT_EQ(byFolder.modified, row.time);
            EXPECT_EQ(byFolder.length, row.length);
            EXPECT_EQ(byPath.modified, row.time);
            EXPECT_EQ(byPath.length, row.length);
        }
    }
}

} // namespace kvl::test
