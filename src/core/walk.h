// The breadth-first walk of the source tree that the check and update runs share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "compare.h"
#include "roots.h"

namespace kvl {

class Desktop;
class RunWindow;

// Everything a run works with; the roots belong to the run from validation to its end.
struct RunContext {
    const Roots& roots;
    RunWindow& window;
    Desktop& desktop;
};

// One file handed to a run's action: its full paths and the open folders they lie in.
struct WalkFile {
    const std::string& SourceFile;
    const std::string& TargetFile;
    FileRef source;
    FileRef target;
};

// Answers 0 to visit the folder's files, anything else to skip them.
using FolderHook = std::function<std::int16_t(const std::string& TargetFolder)>;
using FileAction = std::function<void(const WalkFile& file)>;

void WalkTree(const RunContext& run, std::string_view CaptionPrefix, const FolderHook& hook,
              const FileAction& action);

} // namespace kvl
