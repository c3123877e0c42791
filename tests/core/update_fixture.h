// A source tree src and a target tree dst under one temporary folder, and update and check runs over them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "copy_test_support.h"
#include "core/check_run.h"
#include "core/roots.h"
#include "core/update_run.h"
#include "support/readers.h"
#include "support/recording_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {

// A window that lets a test act between the compare and the copy, where the status text is shown.
class StatusHookWindow : public RecordingWindow {
public:
    std::function<void(const std::string&)> onStatus;
    void showStatus(const std::string& text) override {
        RecordingWindow::showStatus(text);
        if (onStatus)
            onStatus(text);
    }
};

struct Trees {
    TempTree tree;
    Roots roots;
    StatusHookWindow window;
    ScriptedDesktop desktop;
    std::size_t readers = testReaders();

    Trees() { roots = {NormalizeFolder(tree.folder("src")), NormalizeFolder(tree.folder("dst"))}; }
    // Below the roots, '/' separated.
    std::string source(std::string_view relative) const { return roots.SourceRoot + separated(relative); }
    std::string target(std::string_view relative) const { return roots.TargetRoot + separated(relative); }
    void update(bool verifyCopies = false) {
        RunContext run = context();
        run.verifyCopies = verifyCopies;
        UpdateTree(run);
    }
    void check() { CheckTree(context()); }
    RunContext context() {
        return {.roots = roots,
                .window = window,
                .prompt = desktop,
                .readers = readers,
                .quietLimit = desktop.quietLimit()};
    }
};

inline std::string line(std::string_view prefix, const std::string& path) {
    return std::string(prefix) + path;
}

} // namespace kvl::test
