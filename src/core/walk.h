// The breadth-first walk of the source tree that the check and update runs share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compare.h"
#include "folder_copy.h"
#include "fs/fs.h"
#include "run.h"
#include "temporaries.h"

namespace kvl {

// One file handed to a run's action: its full paths, the open folders they lie in, and its place in the
// folder's files. targetFolderMade: the run has just made the target folder, so nothing was there to look
// at. endEarlier, where files are placed apart (FileEnds): ends the files handed over before this one, with
// the walk's turn after each; the action calls it before anything it shows, asks or changes, and does
// nothing more where it answers false (the run stopped meanwhile).
struct WalkFile {
    const std::string& SourceFile;
    const std::string& TargetFile;
    FileRef source;
    FileRef target;
    std::size_t index;
    bool targetFolderMade = false;
    const std::function<bool()>* endEarlier = nullptr;
};

// Where an update puts its copies in place on a thread of their own (placing.h): a file handed over there
// ends (its line, the walk's turn after it) only once it is placed or not, in the walk's order, and nothing
// after it is placed before that end. Ends come on the walk's thread alone.
class FileEnds {
public:
    virtual ~FileEnds() = default;
    // Files handed over so far, ended or not: the walk tells by it whether the action handed its file over.
    virtual std::uint64_t handedOver() const = 0;
    virtual bool pending() const = 0;
    // No room for one more.
    virtual bool full() const = 0;
    virtual bool oldestPlaced() const = 0;
    // The oldest one's end, once it is placed or not: its line, or where it was not placed, what the run
    // meets doing it itself.
    virtual void endOldest() = 0;
    // After the walk's turn that follows that end, when the run goes on: the next may be placed.
    virtual void goOn() = 0;
};

class FolderVisit;

// A folder whose files are about to be visited: its open folders, its files' names, for a watch that needs
// them the temporaries in its target folder, and the walk's visit, which holds what was done ahead for it.
struct VisitedFolder {
    const fs::Folder& source;
    const fs::Folder& target;
    const std::vector<std::string>& files;
    const Temporaries& temporaries;
    FolderVisit* visit = nullptr;
};

class ListedWatch;

// Told of each folder whose files are about to be visited, and of the folder's end, however its visits end,
// while its folders are still open.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
    // Whether enter() needs the target folder's temporaries: the walk then reads them with the folder.
    virtual bool needsTemporaries() const { return false; }
    // The shift of an update whose copies are to be made ahead, or null.
    virtual const TimeShift* copiesAhead() const { return nullptr; }
    // Told of the folders listed ahead of the walk (read_ahead.h), or null.
    virtual ListedWatch* listedWatch() { return nullptr; }
    // Where the files of the folder entered are placed apart, or null.
    virtual FileEnds* fileEnds() { return nullptr; }
    virtual void enter(const VisitedFolder& folder) = 0;
    virtual void leave() = 0;
    // Asked once of each folder the hook let through: whether the run has just made it. Such a folder holds
    // no temporaries yet, and the watch is told when nothing more is made in it.
    virtual bool madeJustNow(const std::string& TargetFolder) {
        (void)TargetFolder;
        return false;
    }
    // Such a folder's files are visited and the turn of its last subfolder has come and gone (when the walk
    // ends early, of each one not told yet, deepest first); the two folders are open.
    virtual void filled(const fs::Folder& source, const fs::Folder& target) {
        (void)source;
        (void)target;
    }
    // After the last folder of a walk that was not stopped, before its outcome is shown: its lines count.
    virtual void finished() {}
};

// Answers whether the folder's files are to be visited. place.opened is the folder as read ahead, when
// nothing has been changed since; otherwise null.
using FolderHook = std::function<bool(const std::string& TargetFolder, const TargetPlace& place)>;
using FileAction = std::function<void(const WalkFile& file)>;

void WalkTree(const RunContext& run, std::string_view CaptionPrefix, const FolderHook& hook,
              const FileAction& action, FolderWatch* watch = nullptr);

} // namespace kvl
