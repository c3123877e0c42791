// The pair the run control's tests run over, in both the forms' tests and a front end's.
#pragma once

#include <string>

#include "temp_tree.h"

namespace kvl::test {

// A source tree of three files a, b, c; the target folder is empty, or holds copies when `same`.
struct RunTrees {
    explicit RunTrees(bool same = false) {
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            tree.file(std::string("src/") + name, name, timeAt(1'700'000'000));
            if (same)
                tree.file(std::string("dst/") + name, name, timeAt(1'700'000'000));
        }
        tree.folder("dst");
    }
    std::string source() const { return tree.path("src") + fs::FolderSeparator; }
    std::string target() const { return tree.path("dst") + fs::FolderSeparator; }
    std::string missingLine(const char* name) const { return source() + name + " 无对应文件 "; }
    std::string copiedLine(const char* name) const { return "√更新正确 " + source() + name; }

    TempTree tree;
};

} // namespace kvl::test
