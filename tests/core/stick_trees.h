// A stick (FAT or exFAT image mounted through FUSE) as the target root of a pair, the source tree on the disk
// the tests run on.
#pragma once

#include <iostream>
#include <string>
#include <string_view>

#include "faults/fuse_images.h"
#include "update_fixture.h"

namespace kvl::test {

constexpr std::int64_t Second = 1'000'000'000;

struct Stick {
    const char* name;
    faults::ImageKind kind;
    const char* fileSystem;
    std::int64_t resolution;
    bool stampsRenamedFiles; // with the current time, whatever time they had
};

inline const Stick Sticks[] = {
    {"FAT16 through fusefat", faults::ImageKind::Fat16, "fuse.fusefat", 2 * Second, true},
    {"exFAT through exfat-fuse", faults::ImageKind::Exfat, "fuseblk.exfat", Second, true},
};

struct StickTrees {
    TempTree tree;
    Roots roots;
    faults::FuseImage image;
    RecordingWindow window;
    ScriptedDesktop desktop;

    explicit StickTrees(const Stick& stick) : image(stick.kind, tree.folder("stick")) {
        roots = {NormalizeFolder(tree.folder("src")), NormalizeFolder(tree.path("stick"))};
    }
    std::string source(std::string_view relative) const { return roots.SourceRoot + std::string(relative); }
    void update() {
        window.state = RunState::Running;
        UpdateTree({.roots = roots, .window = window, .prompt = desktop, .readers = testReaders()});
    }
    void check() {
        window.state = RunState::Running;
        CheckTree({.roots = roots, .window = window, .prompt = desktop, .readers = testReaders()});
    }
    void expectAgreement() { desktop.answer(Answer::Ok); }
};

// Only a mount the kernel or FUSE refuses passes a stick over, and the reason is shown.
inline bool mountedOrSaid(const Stick& stick, const faults::FuseImage& image) {
    if (!image.mounted())
        std::cout << stick.name << ": the mount was refused: " << image.refusal() << "\n";
    return image.mounted();
}

} // namespace kvl::test
