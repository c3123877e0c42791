// Pairs of trees drawn from a seed, made alike in as many temporary folders as asked, and what a run over one
// shows, with the roots written as S: and T: so that runs over two such pairs compare line for line. The
// pairs hold nothing that prompts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/check_run.h"
#include "core/update_run.h"
#include "support/counted_yields.h"
#include "support/recording_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_tree.h"

namespace kvl::test {

// The tree pair: folders and files below src/ and dst/, '/' separated.
struct RandomPair {
    struct File {
        std::string path;
        std::string bytes;
        fs::FileTime time;
        enum { Missing, Same, Older, Newer, OtherLength } target;
    };
    std::vector<std::string> folders; // below src/, parents first
    std::vector<std::string> foldersMissingInTarget;
    std::vector<File> files;
};

// Names of every kind the listings must order alike: cases, digits, blanks and dots inside, and names beyond
// ASCII. Names that differ only in case stay apart, since a Windows folder cannot hold both.
inline std::string randomName(std::mt19937& random, std::vector<std::string>& taken) {
    static const std::vector<std::string> pieces = {"a", "B", "c", "Z", "0", "9", "_", "-", "中", "é", "x"};
    for (;;) {
        std::vector<std::string> chosen(1 + random() % 6);
        for (std::string& piece : chosen)
            piece = pieces[random() % pieces.size()];
        // Between two pieces, so that a name stays UTF-8; never in front: a leading dot hides a POSIX file,
        // and a hidden target prompts.
        if (random() % 5 == 0 && chosen.size() > 1)
            chosen.insert(chosen.begin() + static_cast<std::ptrdiff_t>(chosen.size() / 2),
                          random() % 2 ? " " : ".");
        std::string name;
        for (const std::string& piece : chosen)
            name += piece;
        std::string folded = name;
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (std::find(taken.begin(), taken.end(), folded) == taken.end()) {
            taken.push_back(folded);
            return name;
        }
    }
}

inline RandomPair randomPair(std::uint32_t seed, int folderCount, int fileCount) {
    std::mt19937 random(seed);
    RandomPair pair;
    std::vector<std::vector<std::string>> namesIn(1);
    std::vector<std::string> paths = {""};
    for (int i = 0; i < folderCount; ++i) {
        std::size_t parent = random() % paths.size();
        std::string path =
            (paths[parent].empty() ? "" : paths[parent] + "/") + randomName(random, namesIn[parent]);
        paths.push_back(path);
        namesIn.emplace_back();
        pair.folders.push_back(path);
        if (random() % 8 == 0)
            pair.foldersMissingInTarget.push_back(path);
    }
    // A few times only, so that equal times are common.
    const std::int64_t base = 1'650'000'000;
    for (int i = 0; i < fileCount; ++i) {
        std::size_t folder = random() % paths.size();
        std::string name = randomName(random, namesIn[folder]);
        RandomPair::File file;
        file.path = (paths[folder].empty() ? "" : paths[folder] + "/") + name;
        file.bytes = std::string(random() % 5, 'k');
        file.time = timeAt(base + random() % 4, static_cast<std::int64_t>(random() % 3) * 100);
        file.target = static_cast<decltype(file.target)>(random() % 5);
        pair.files.push_back(file);
    }
    return pair;
}

inline bool below(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

inline void makePair(const RandomPair& pair, const TempTree& tree) {
    tree.folder("src");
    tree.folder("dst");
    auto inTarget = [&](const std::string& path) {
        for (const std::string& missing : pair.foldersMissingInTarget)
            if (path == missing || below(path, missing))
                return false;
        return true;
    };
    for (const std::string& folder : pair.folders) {
        tree.folder("src/" + folder);
        if (inTarget(folder))
            tree.folder("dst/" + folder);
    }
    for (const RandomPair::File& file : pair.files) {
        tree.file("src/" + file.path, file.bytes, file.time);
        if (file.target == RandomPair::File::Missing || !inTarget(file.path))
            continue;
        fs::FileTime time = file.time;
        std::string bytes = file.bytes;
        if (file.target == RandomPair::File::Older)
            time.seconds -= 1;
        else if (file.target == RandomPair::File::Newer)
            time.seconds += 1;
        else if (file.target == RandomPair::File::OtherLength)
            bytes += "+";
        tree.file("dst/" + file.path, bytes, time);
    }
}

inline std::string withRootsNamed(std::string text, const Roots& roots) {
    for (const auto& [root, letter] : {std::pair{roots.SourceRoot, "S:"}, std::pair{roots.TargetRoot, "T:"}})
        for (std::size_t at = text.find(root); at != std::string::npos; at = text.find(root, at))
            text.replace(at, root.size(), letter);
    return text;
}

// All a run showed, in order, with the roots named.
struct Shown {
    std::vector<std::string> lines, statuses, events;
    std::vector<std::pair<float, float>> progress;
    std::string caption;
    int yields = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
};

enum class RunKind { Check, Update };

inline Shown runOver(const TempTree& tree, RunKind kind, std::size_t readers) {
    Roots roots{NormalizeFolder(tree.path("src")), NormalizeFolder(tree.path("dst"))};
    RecordingWindow window;
    ScriptedDesktop desktop;
    RunContext run{
        .roots = roots, .window = window, .prompt = desktop, .readers = readers, .quietLimit = NeverQuiet};
    if (kind == RunKind::Check)
        CheckTree(run);
    else
        UpdateTree(run);
    Shown shown;
    for (const std::string& line : window.lines())
        shown.lines.push_back(withRootsNamed(line, roots));
    for (const std::string& status : window.statuses)
        shown.statuses.push_back(withRootsNamed(status, roots));
    shown.events = window.events;
    for (const Progress& step : window.progress)
        shown.progress.emplace_back(step.value, step.maximum);
    shown.caption = window.reportCaption;
    shown.yields = desktop.yields;
    return shown;
}

// Every entry below the folder, through the file-system layer's listing: its path and kind, and for files
// their length, time and bytes.
inline void snapshotInto(const TempTree& tree, const std::string& relative,
                         std::vector<std::string>& entries) {
    fs::NativeError error = 0;
    fs::Folder folder = fs::Folder::open(tree.path(relative), error);
    fs::Listing listing;
    if (error == 0)
        error = fs::listFolder(folder, listing);
    if (error != 0) {
        entries.push_back(relative + " unlistable");
        return;
    }
    for (const std::string& name : listing.files) {
        const std::string path = relative + "/" + name;
        fs::FileFacts facts = tree.facts(path);
        entries.push_back(path + " " + std::to_string(facts.length) + " " +
                          std::to_string(facts.modified.seconds) + "." +
                          std::to_string(facts.modified.nanoseconds) + " " + tree.read(path));
    }
    for (const std::string& name : listing.subfolders) {
        entries.push_back(relative + "/" + name + " folder");
        snapshotInto(tree, relative + "/" + name, entries);
    }
}

inline std::vector<std::string> snapshot(const TempTree& tree, const std::string& relative) {
    std::vector<std::string> entries;
    snapshotInto(tree, relative, entries);
    return entries;
}

} // namespace kvl::test
