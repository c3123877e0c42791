// The breadth-first walk of the source tree that the check and update runs share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compare.h"
#include "roots.h"

namespace kvl {

class Prompt;
class RunWindow;

// What a run has done so far, for a front end that shows it as it goes; kept on the run's own thread.
struct RunTally {
    std::uint64_t filesLookedAt = 0;
    std::uint64_t filesCopied = 0;
    std::uint64_t bytesCopied = 0;
    std::string folder; // the source folder in hand
};

// Everything a run works with; the roots belong to the run from validation to its end.
struct RunContext {
    const Roots& roots;
    RunWindow& window;
    Prompt& prompt;
    RunTally* tally = nullptr;
};

// One file handed to a run's action: its full paths, the open folders they lie in, and its place in the
// folder's files.
struct WalkFile {
    const std::string& SourceFile;
    const std::string& TargetFile;
    FileRef source;
    FileRef target;
    std::size_t index;
};

// Told of each folder whose files are about to be visited, with its open folders and its files' names, and of
// the folder's end, however its visits end, while those folders are still open.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
    virtual void enter(const fs::Folder& source, const fs::Folder& target,
                       const std::vector<std::string>& files) = 0;
    virtual void leave() = 0;
};

// Answers whether the folder's files are to be visited.
using FolderHook = std::function<bool(const std::string& TargetFolder)>;
using FileAction = std::function<void(const WalkFile& file)>;

void WalkTree(const RunContext& run, std::string_view CaptionPrefix, const FolderHook& hook,
              const FileAction& action, FolderWatch* watch = nullptr);

} // namespace kvl
