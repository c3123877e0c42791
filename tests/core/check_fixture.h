// A check run on a real pair of trees, src/ and dst/ in a temporary folder, with a recording window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/check_run.h"
#include "support/readers.h"
#include "support/recording_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {

using Lines = std::vector<std::string>;

struct CheckFixture {
    TempTree tree;
    Roots roots;
    RecordingWindow window;
    ScriptedDesktop desktop;
    std::size_t readers = testReaders();

    CheckFixture() {
        tree.folder("src");
        tree.folder("dst");
        roots = {NormalizeFolder(tree.path("src")), NormalizeFolder(tree.path("dst"))};
    }
    std::string src(std::string_view relative) const { return tree.path("src/" + std::string(relative)); }
    std::string dst(std::string_view relative) const { return tree.path("dst/" + std::string(relative)); }
    void check() {
        CheckTree(RunContext{.roots = roots,
                             .window = window,
                             .prompt = desktop,
                             .readers = readers,
                             .quietLimit = desktop.quietLimit()});
    }
};

// The pattern with S and T replaced by the roots and / by the separator.
inline std::string expand(std::string_view pattern, const Roots& roots) {
    std::string out;
    for (char c : pattern) {
        if (c == 'S')
            out += roots.SourceRoot;
        else if (c == 'T')
            out += roots.TargetRoot;
        else
            out += c == '/' ? fs::FolderSeparator : c;
    }
    return out;
}

} // namespace kvl::test
