// Faults for the walk's opening of folders on POSIX, through the preloaded shim: a folder swapped for a link
// at the very moment the walk opens it, the openat calls a run makes, and chains of folders deeper than a
// path can name.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "faults/fault_control.h"
#include "fs/fs.h"
#include "posix_tree_support.h"
#include "support/temp_tree.h"

namespace kvl::test {

// Changes the tree right before the first openat of a name, that is after its parent was listed and as the
// walk comes to open it: the race of a folder renamed, removed or swapped mid-run, made exact.
class ChangeAtOpen {
public:
    ChangeAtOpen(const std::string& name, std::function<void()> change) {
        state() = {std::move(change), false};
        faults::setHook(&ChangeAtOpen::fire);
        faults::arm("openat", name, kvl_fault_hook);
    }
    ChangeAtOpen(const ChangeAtOpen&) = delete;
    ChangeAtOpen& operator=(const ChangeAtOpen&) = delete;
    ~ChangeAtOpen() {
        faults::disarm();
        faults::setHook(nullptr);
    }
    bool changed() const { return state().done && faults::fired("openat") > 0; }

private:
    struct State {
        std::function<void()> change;
        bool done;
    };
    static State& state() {
        static State shared;
        return shared;
    }
    // Once: the same name is opened again on the target's side.
    static void fire() {
        State& s = state();
        if (s.done)
            return;
        s.done = true;
        s.change();
    }
};

// Puts a link to another folder in a folder's place as the walk comes to open it.
class SwapAtOpen : public ChangeAtOpen {
public:
    SwapAtOpen(const std::string& folder, const std::string& name, const std::string& linkTarget,
               const std::string& movedTo)
        : ChangeAtOpen(name, [=] {
              std::filesystem::rename(folder, movedTo);
              std::filesystem::create_directory_symlink(linkTarget, folder);
          }) {}
    bool swapped() const { return changed(); }
};

// How many openat calls run makes.
inline int openatCalls(const std::function<void()>& run) {
    faults::arm("openat", "", kvl_fault_count);
    run();
    int calls = faults::fired("openat");
    faults::disarm();
    return calls;
}

// A chain of depth folders named d below base, with end.txt at its end; answers the end's path, longer than
// the kernel takes in one piece once the chain is deep.
inline std::string makeChain(const std::string& base, int depth, fs::FileTime time) {
    std::string end = makeDeepFolder(base, "d", depth);
    writeDeepFile(end, "end.txt", "abc");
    EXPECT_EQ(fs::setModifiedTime(end + "/end.txt", time), 0);
    return end;
}

// Empties the tree's top folders through descriptors: its own removal goes by paths.
inline void removeChains(const TempTree& tree) {
    for (const char* top : {"src", "dst"}) {
        int folder = ::open(tree.path(top).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            continue;
        removeContents(folder);
        ::close(folder);
    }
}

} // namespace kvl::test
