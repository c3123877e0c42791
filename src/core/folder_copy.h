// The two operations that change the target tree, each meeting its failures with a prompt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "compare.h"
#include "kept_versions.h"

namespace kvl {

class Prompt;
class RunWindow;

enum CopyOutcome : std::int16_t {
    Copied = 0,
    NotCopied = 1,
    Aborted = -1,
    // The run was stopped while the file was copied: nothing of the copy is left, nothing to tell.
    Stopped = 2,
};

// Where the walk has a target folder: opened already (or null), and the open folder above it with the names
// below that (from null: below TargetRoot by the folder's path).
struct TargetPlace {
    const fs::Folder* opened = nullptr;
    const fs::Folder* from = nullptr;
    std::string_view below;
    // Whether the opened folder was listed, so that it could be entered then.
    bool listed = false;
};

// True when the folder exists on return, false when its creation failed and the user chose Cancel; Retry
// first looks whether the folder is there now. path is TargetRoot & the folder's relative path; below the
// root a link to a folder counts as a name blocked. created, where given, tells whether this call made it.
bool EnsureFolder(const std::string& TargetRoot, const std::string& path, Prompt& prompt,
                  const TargetPlace& place = {}, bool* created = nullptr);

// A run's turn for the user between the pieces of a large copy, or while it waits for one, so that a stop
// click is seen; false once the run has stopped.
fs::CopyGoOn TurnsWhileCopying(Prompt& prompt, const RunWindow& window);

// How the copy is made the first time it is tried, where that is not fs::copyReplacing; a Retry at its prompt
// always copies anew. keepIn is the folder the replaced target is to be kept in, or null.
using FirstCopy = std::function<fs::NativeError(const fs::Folder* keepIn)>;

// target names the file in the prompts; the refs are where the copy reads and writes. With a place to keep
// it, the replaced target is kept there, or not replaced at all. verify and goOn: those of each copy that
// fs::copyReplacing makes; a copy that answers fs::CopyStopped, the first try's too, is Stopped.
CopyOutcome CopyOneFile(const FileRef& source, const FileRef& target, const std::string& TargetFile,
                        Prompt& prompt, const FirstCopy& first = {}, const KeepPlace& keep = {},
                        bool verify = false, const fs::CopyGoOn& goOn = {});
// The same for a target that CompareFile has just found absent: its existence test is answered already.
CopyOutcome CopyOneFileToAbsentTarget(const FileRef& source, const FileRef& target, Prompt& prompt,
                                      const FirstCopy& first = {}, bool verify = false,
                                      const fs::CopyGoOn& goOn = {});

} // namespace kvl
