// The file-system layer: everything that differs between platforms (separators, listing, time stamps,
// attributes, error numbers, the copy itself). Nothing outside it knows which platform it runs on. Failures
// are values (NativeError), never exceptions.
//
// The map. This header and the portable files beside it:
//   names.cpp         nameLess, the order of every listing; folderNames, a relative path split for the walks
//   error_number.cpp  fileErrorNumber, one lookup over the platform's table (error_table.h)
//   file_time.cpp     fileTimeFromUnix, sameTime, coarser, canHold
//   file_system_traits.cpp  timeResolutionOf and fileSystemTraitsOf, the one table of file systems that keep
//                     coarse times or cannot hold every name, length or letter case
//   target_names.cpp  nameRefused, what a file system's name rule refuses
//   case_folding.cpp  caseKey, the letter case such file systems ignore
//   temporary_names.cpp  the pattern of the layer's temporary names
//   changes.cpp       changesMade, the count of changes that every writing function below adds to, and
//                     where each was made (ChangesAt, changedSince)
//   content_hash.cpp  ContentHash, what a verified copy compares (xxHash's XXH3-128), for the layer only
//   copy_pieces.h     CopyPieces, where a copy asks its CopyGoOn, for the layer only
//   wide_text.h       widen, narrow: UTF-8 and UTF-16 for the Windows callers beside the layer
// Then one folder per platform, posix/ and windows/, with the same file names, so that a function's
// counterpart is found by its file name:
//   read.cpp          Folder, listFolder, readFacts, setModifiedTime, folderEnterable
//   file_system.cpp   fileSystemName, the name timeResolutionOf looks up, and the platform's traits
//   folders.cpp       findFile, readTargetFacts, the attributes, Folder::openBelow, folderBelowExists,
//                     folderBelowEnterable, makeFolderBelow (each from a root's path or an open folder),
//                     finishMadeFolder
//   temporaries.cpp   listTemporaries, removeTemporary, namesExact
//   versions.cpp      removeFolderTree, hideFolderBelow: the folders of kept versions
//   target_lock.cpp   TargetLock, the one update at a time into a target root
//   copy.cpp          copyReplacing
//   prepared.cpp      PreparedCopy, canPrepareCopies, prepareCopy, beginVerifiedCopy, confirmCopies,
//                     commitCopy, commitCopyToFreeName
//   read_back.cpp     (POSIX only) a verified copy read back from the device, alone or a batch at once
//   whole_files.cpp   readFile, ordinaryFileExists, writeFileReplacing, ReplacingFile
//   contents.cpp      FileReader, a file's bytes in large pieces for comparing two files
//   errors.cpp        isNotFound, isShortage, systemMessage, the table of file error numbers
//   nesting.cpp       pathBeginsWith, folderAndParents
//   places.cpp        folderWritable, makeFolders: the folders a user's files are kept in
//   native.h/.cpp     what that platform's files share, for them only
//   processors.cpp    processorsUsable, filesOpenAllowed: what the process may use at once
//   permissions.cpp   (POSIX only) owner, permission bits with ACLs and user attributes, as copies carry them
//
// A Folder is an open descriptor of the folder on POSIX (O_PATH where it may be searched but not read), so
// files are reached by name below it with the *at calls; on Windows it is the folder's path, found to be a
// folder when opened, and files are reached by that path and their name.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvl::fs {

class ContentHash;

#ifdef _WIN32
inline constexpr char FolderSeparator = '\\';
#else
inline constexpr char FolderSeparator = '/';
#endif

// Windows drops the blanks at the end of a name, so a folder box's trailing blanks name nothing there; on
// POSIX they are part of the name, and "backup " is not "backup".
#ifdef _WIN32
inline constexpr bool TrailingBlanksDropped = true;
#else
inline constexpr bool TrailingBlanksDropped = false;
#endif

// errno on POSIX, GetLastError() on Windows; 0 is success.
using NativeError = int;

// Last-modified time: seconds since 1970 (UTC; earlier times are negative) and the nanoseconds within that
// second, on the platform's tick. It holds every time either platform stores (64-bit seconds on POSIX,
// FILETIME's 1601 to 30828 on Windows), and times compare as the pairs they are, whatever their values.
struct FileTime {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0; // below one second
    friend auto operator<=>(const FileTime&, const FileTime&) = default;
};

// The finest step of a time the platform stores: 1 ns on POSIX, FILETIME's 100 ns on Windows.
#ifdef _WIN32
inline constexpr std::uint32_t TimeTick = 100;
#else
inline constexpr std::uint32_t TimeTick = 1;
#endif

// A time given as seconds and nanoseconds since 1970 (UTC), any nanoseconds carried into the seconds, rounded
// down to the platform's tick; beyond the ends of the range it stays at the end.
FileTime fileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);

// How finely a file system keeps last-modified times: two times closer together than this are the same time.
// Exact file systems keep them to the tick, so only equal times are the same there. Those that keep coarse
// times also hold only a span of years, given here in seconds since 1970.
struct TimeResolution {
    std::int64_t nanoseconds = 1;
    std::int64_t earliest = std::numeric_limits<std::int64_t>::min();
    std::int64_t latest = std::numeric_limits<std::int64_t>::max();
    friend auto operator<=>(const TimeResolution&, const TimeResolution&) = default;
};
inline constexpr TimeResolution ExactTimes{};

// The resolution that both of two file systems keep.
TimeResolution coarser(TimeResolution a, TimeResolution b);
bool sameTime(FileTime a, FileTime b, TimeResolution resolution);
// Whether such a file system can hold the time at all. Some drivers (exfat-fuse) answer with the time they
// were given until the volume is mounted again, whatever they stored.
bool canHold(TimeResolution resolution, FileTime time);
// The one table: FAT 2 s, exFAT 10 ms (whole seconds through exfat-fuse), both from 1980 to 2107; anything
// else exact. The name is
// the platform's own: GetVolumeInformationByHandleW's on Windows; on POSIX the kernel's driver by its statfs
// magic, a FUSE driver by its mount's type, and for a FUSE mount of a device or image by what its boot sector
// says it holds (fileSystemName).
TimeResolution timeResolutionOf(std::string_view fileSystemName);

// Which names a file system refuses.
enum class NameRule : std::uint8_t {
    Any,          // every name the platform can spell
    Windows,      // FAT and exFAT: no \ / : * ? " < > | or control character, no trailing dot or blank, at
                  // most 255 UTF-16 units; on Windows no device name either (CON, LPT1.txt)
    WindowsAscii, // the same, and nothing but ASCII (fusefat refuses every other name)
};

// What a file system can hold besides its times: whether it takes names that differ only in letter case for
// one name, its largest file, and the names it refuses. And how its listings end: where a read of a listing
// that comes back with room for one more entry is known to have reached the end (the kernel's own local
// drivers), no read is made to find that out; elsewhere (FUSE, network shares) only an empty read ends it.
struct FileSystemTraits {
    TimeResolution resolution;
    bool ignoresCase = false;
    std::uint64_t largestFile = std::numeric_limits<std::uint64_t>::max();
    NameRule names = NameRule::Any;
    bool shortReadEndsListing = false;
    friend bool operator==(const FileSystemTraits&, const FileSystemTraits&) = default;
};
inline constexpr std::uint64_t FatLargestFile = 0xFFFF'FFFFu; // 4 GiB - 1
// The same table by the same names: FAT, exFAT and NTFS ignore case; FAT holds files up to 4 GiB - 1; FAT
// and exFAT refuse Windows' names. On Windows every volume ignores case (the folder's traits say so; this
// table gives the file system's own).
FileSystemTraits fileSystemTraitsOf(std::string_view fileSystemName);
// Whether the rule refuses the name (one component, UTF-8).
bool nameRefused(NameRule rule, std::string_view name);
// What names that a file system ignoring case takes for one have in common: each character upper-cased as
// the upcase tables of FAT, exFAT and NTFS do (simple per-character mapping), bytes that are no UTF-8 kept.
std::string caseKey(std::string_view name);

struct FileFacts {
    FileTime modified;
    std::uint64_t length = 0;
};

// An open folder. Files are reached by name relative to it, so paths of any length work and a folder renamed
// under the run is not mixed up with another.
class Folder {
public:
    Folder() = default;
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    static Folder open(const std::string& path, NativeError& error);
    // The folder of the last component of path, which name answers; the current folder for a bare name.
    static Folder openParent(const std::string& path, std::string& name, NativeError& error);
    // root & relative where every folder below root is a real one (see folderBelowExists); a link among
    // them fails with an error that isLinkInTheWay knows. toList: it is about to be listed, so on POSIX it is
    // opened for reading where it may be, and its first listing needs no open of its own.
    static Folder openBelow(const std::string& root, std::string_view relative, NativeError& error,
                            bool toList = false);
    // The same below a folder already open: the names one by one from it, so nothing above it is looked at
    // again and a folder put in the place of another since it was listed is never looked through.
    static Folder openBelow(const Folder& from, std::string_view relative, NativeError& error,
                            bool toList = false);
    bool isOpen() const;
    const std::string& path() const { return path_; }
    // That of the file system the folder lies on, found when it was opened; a folder opened below another
    // on the same device takes the other's.
    TimeResolution timeResolution() const { return traits_.resolution; }
    // What the file system can hold, found alike; on Windows letter case is ignored on every volume.
    const FileSystemTraits& traits() const { return traits_; }

    // Platform handle: a descriptor on POSIX; unused on Windows, where path_ is used.
    std::intptr_t handle() const { return handle_; }
    // True once, for the first listing of a folder opened for reading (POSIX), which reads the handle itself
    // from its start; every other listing opens the folder anew.
    bool takeFirstListing() const { return firstListing_.exchange(false, std::memory_order_acq_rel); }

private:
    Folder(std::intptr_t handle, std::string path, FileSystemTraits traits, std::uint64_t device = 0,
           bool readable = false)
        : handle_(handle), path_(std::move(path)), traits_(traits), device_(device), firstListing_(readable) {
    }
    std::intptr_t handle_ = -1;
    std::string path_;
    FileSystemTraits traits_;
    // The device it lies on (POSIX), for the folders opened below it.
    std::uint64_t device_ = 0;
    mutable std::atomic<bool> firstListing_{false};
};

// The name of the file system an open folder lies on, as timeResolutionOf takes it; never empty.
std::string fileSystemName(const Folder& folder);

// One folder's entries by name, each list in NameOrder. Links to folders are neither subfolders nor files;
// links to files count as files; special files (FIFO, socket, device) and dangling links are left out.
// links names every entry that is a link or may be, left out or not, in the same order: what was read through
// it, even whether it was left out, may have come from anywhere.
struct Listing {
    std::vector<std::string> subfolders;
    std::vector<std::string> files;
    std::vector<std::string> links;
};

NativeError listFolder(const Folder& folder, Listing& out);

// Whether a failure says that nothing, or no folder, is there any more under that name.
bool isNotFound(NativeError error);
// Whether a failure of Folder::openBelow says that a link to a folder stands where a folder should be.
bool isLinkInTheWay(NativeError error);

// The collation of both listings: ASCII case-insensitive, the bytes as tie-break.
bool nameLess(std::string_view a, std::string_view b);

// Time and length of a regular file (a link to one is followed). Anything else fails.
NativeError readFacts(const Folder& folder, std::string_view name, FileFacts& out);

// Path forms, for callers that hold no open folder.
NativeError readFacts(const std::string& path, FileFacts& out);
NativeError setModifiedTime(const std::string& path, FileTime time);

// How many changes to files and folders this process has made through this layer, failed tries included.
// Whatever was read before a change may be out of date; a reader ahead of a writer compares the count taken
// before its read with the count at its use.
std::uint64_t changesMade();

// Says that the changes this thread makes while it lives are made at that name in that folder (a file, or a
// folder below it), so that they leave what was read of every other name standing. A change made where no
// ChangesAt says where counts as made everywhere.
class ChangesAt {
public:
    ChangesAt(const Folder& folder, std::string_view name);
    ChangesAt(const ChangesAt&) = delete;
    ChangesAt& operator=(const ChangesAt&) = delete;
    ~ChangesAt();

private:
    std::string key_;
    const std::string* outer_;
};
// Whether a change made since changesMade() answered since may have reached that name in the folder, or
// the folder itself (at its own name in the folder above it).
bool changedSince(std::uint64_t since, const Folder& folder, std::string_view name);
bool changedSince(std::uint64_t since, const Folder& folder);

// The processors this process may run on (its affinity), at least one.
std::size_t processorsUsable();
// How many more files the process may hold open at once, roughly: its limit less what a run needs besides.
std::size_t filesOpenAllowed();

// A regular file's bytes for comparing two files byte for byte: read in large pieces at any offset, with the
// holes of a sparse file told apart where the file system tells them. A link to a file is followed; anything
// but a regular file fails to open, so a FIFO cannot hang the reader.
class FileReader {
public:
    FileReader() = default;
    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&& other) noexcept;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    // facts: the opened file's time and length.
    static FileReader open(const Folder& folder, std::string_view name, FileFacts& facts, NativeError& error);
    bool isOpen() const { return handle_ != -1; }
    // Fills the buffer from offset on; got falls short of size only at the file's end.
    NativeError read(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) const;
    // Where, at or after offset, the file may hold bytes it was given: the end of the hole offset lies in,
    // the file's length for a hole that runs to its end, and offset itself where the file system does not
    // say.
    std::uint64_t dataFrom(std::uint64_t offset) const;
    // The bytes from offset on are read next: the device may fetch them meanwhile.
    void willRead(std::uint64_t offset, std::size_t size) const;

private:
    explicit FileReader(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_ = -1;
};

// Whether the process could make path its current folder, without changing it.
bool folderEnterable(const std::string& path);

// Whether path begins with prefix as the platform's file system compares names: byte for byte on POSIX; on
// Windows letter case ignored as NTFS ignores it, and either slash a separator.
bool pathBeginsWith(std::string_view path, std::string_view prefix);

// What tells a folder from every other one, whatever name it is reached by (a link, a bind mount, a junction,
// a subst drive, another spelling): device and inode on POSIX, volume serial number and file ID on Windows.
struct FolderIdentity {
    std::uint64_t volume = 0;
    std::uint64_t fileHigh = 0;
    std::uint64_t fileLow = 0;
    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};
// The identity of the folder path names, then those of its real parent folders up to the root of its file
// system, whatever names led to it. Empty when path names no folder that can be opened; it ends early at a
// parent that cannot be opened.
std::vector<FolderIdentity> folderAndParents(const std::string& path);

// Attribute bits as Windows has them. On POSIX read-only is a file whose permissions do not let the running
// user write it (faccessat with AT_EACCESS, so its capabilities count) or whose owner's write bit is clear;
// nothing is hidden or system there: a leading dot is part of a name, not an attribute that could be cleared.
namespace attributes {
inline constexpr std::uint32_t ReadOnly = 1;
inline constexpr std::uint32_t Hidden = 2;
inline constexpr std::uint32_t System = 4;
inline constexpr std::uint32_t Archive = 32;
} // namespace attributes

// Whether a file (not a folder) of that name exists, whatever its attributes; a link counts as a file.
NativeError findFile(const Folder& folder, std::string_view name, bool& found);
// readFacts for a target, which answers findFile from the same look where it can: absent is true when
// findFile would answer no error and nothing found (nothing at all, not even a link, is at the name).
NativeError readTargetFacts(const Folder& folder, std::string_view name, FileFacts& out, bool& absent);
NativeError readAttributes(const Folder& folder, std::string_view name, std::uint32_t& out);
// On POSIX: gives the owner's write bit back where it was taken (never anyone else's), then fails unless the
// running user may now write the file.
NativeError clearAttributes(const Folder& folder, std::string_view name);

// Target folders are named by the tree's root and a path below it (platform separators, a trailing one
// allowed). Below the root only real folders count: a link to a folder is not one, so nothing is ever written
// outside the tree through it; the root itself may be a link. Components are opened one by one, so paths of
// any length work.
// Whether root & relative is such a folder and could be made the current folder.
bool folderBelowExists(const std::string& root, std::string_view relative);
bool folderBelowExists(const Folder& from, std::string_view relative);
// The same for a folder already opened as Folder::openBelow opens it: a look at its permission only.
bool folderBelowEnterable(const Folder& folder);
// Creates the last folder of root & relative; its parent must exist as above. On POSIX it is made open to the
// running user alone, so that it is never wider than its source before finishMadeFolder; on Windows it
// inherits from its parent as Windows has it.
NativeError makeFolderBelow(const std::string& root, std::string_view relative);
NativeError makeFolderBelow(const Folder& from, std::string_view relative);
// Gives target, made by makeFolderBelow, what its source folder has: its permissions as a copy carries them
// (POSIX) and its last-modified time. Called once nothing more is made in it, since every name added to a
// folder moves its time.
NativeError finishMadeFolder(const Folder& source, const Folder& target);

// Asked once for every CopyPiece bytes a copy has passed, in its reading and writing and in its read-back,
// so that a stop is met within one piece: false ends the copy with CopyStopped. A stopped copy leaves
// nothing behind, and the old target as it was. An empty one is never asked.
using CopyGoOn = std::function<bool()>;
inline constexpr std::uint64_t CopyPiece = 8 * 1024 * 1024;

// Replaces the target with a copy of the source that carries the source's last-modified time. Fail-safe: the
// bytes go to a temporary file beside the target that is renamed over it, so on any failure the old target is
// untouched and no temporary file is left. A link at the target is replaced, never written through. A source
// whose length or time changed while it was copied fails the copy with SourceChanged. On a
// file system that keeps coarse times the time is read back after the rename and set again where the driver
// stamped the file anew; a time the file system cannot hold (FAT's years run from 1980 to 2107) fails the
// copy before the old target is replaced.
// keepIn, where given, is the folder of kept versions for this target: the old target is kept there under its
// own name before the copy takes its place (a hard link, or the file moved there where the file system has
// none), so that each of its bytes is under one of the two names at every instant; where it cannot be kept
// the copy fails with VersionNotKept and the old target stays as it was.
// verify: the source's bytes are hashed as they are read, and the copy, once written and flushed, is read
// back from the device rather than from the cache and hashed again; where the two differ the copy fails with
// CopyNotVerified before the old target is replaced. Without it the platform may copy the bytes itself.
NativeError copyReplacing(const Folder& sourceFolder, std::string_view sourceName, const Folder& targetFolder,
                          std::string_view targetName, const Folder* keepIn = nullptr, bool verify = false,
                          const CopyGoOn& goOn = {});

// copyReplacing in two steps, so that copies can be made ahead of their turn on another thread: the first
// leaves a complete copy without a name in the target folder, nothing of it in the tree, and a copy never
// committed vanishes when it goes; the second puts it at the target's name as copyReplacing does.
class PreparedCopy {
public:
    PreparedCopy() = default;
    PreparedCopy(PreparedCopy&& other) noexcept;
    PreparedCopy& operator=(PreparedCopy&& other) noexcept;
    PreparedCopy(const PreparedCopy&) = delete;
    PreparedCopy& operator=(const PreparedCopy&) = delete;
    ~PreparedCopy();

    // Not before a verified copy begun has been confirmed.
    bool ready() const { return handle_ >= 0 && !unconfirmed_; }
    bool holdsUnconfirmed() const { return handle_ >= 0 && unconfirmed_; }
    // Whether it still keeps the file it replaces (holdReplaced), committed or not.
    bool holdsReplaced() const { return replaced_ >= 0; }
    std::uint64_t length() const { return stamp_.length; }
    // Whether the source at that name is still the very file, unchanged in any way, the copy was made from.
    bool madeFrom(const Folder& folder, std::string_view name) const;

    // What identifies a file's state: a change of contents, times or mode changes it.
    struct Stamp {
        std::uint64_t device = 0;
        std::uint64_t file = 0;
        std::uint64_t length = 0;
        FileTime modified;
        FileTime changed;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

private:
    friend NativeError prepareCopy(const Folder&, std::string_view, const Folder&, PreparedCopy&, bool&, bool,
                                   const CopyGoOn&);
    friend NativeError commitCopy(PreparedCopy&, const Folder&, std::string_view, const Folder*);
    friend NativeError commitCopyToFreeName(PreparedCopy&, const Folder&, std::string_view, bool&);
    friend void holdReplaced(PreparedCopy&, const Folder&, std::string_view);
    friend NativeError beginVerifiedCopy(const Folder&, std::string_view, const Folder&, PreparedCopy&, bool&,
                                         const CopyGoOn&);
    friend void confirmCopies(std::span<PreparedCopy* const>, std::span<NativeError>);
    std::intptr_t handle_ = -1;
    std::intptr_t replaced_ = -1;
    Stamp stamp_;
    // What was read of the source, while the copy waits to be read back.
    std::shared_ptr<ContentHash> unconfirmed_;
};

// Whether this platform can prepare copies at all; where it cannot, prepareCopy always declines.
bool canPrepareCopies();
// Answers 0 with out ready, or the failure copyReplacing would have met. declined says that there is nothing
// to report: the copy is to be made by copyReplacing, because the folder takes no file without a name, the
// source could not be opened, descriptors, memory or space ran short (maybe through copies made ahead), or
// goOn stopped it. verify and goOn as copyReplacing's: the copy is read back before it is ready.
NativeError prepareCopy(const Folder& sourceFolder, std::string_view sourceName, const Folder& targetFolder,
                        PreparedCopy& out, bool& declined, bool verify = false, const CopyGoOn& goOn = {});
// A verified prepareCopy in two steps, so that one thread has many copies on their way to the device at once
// and their reads sent together: begun, a copy is written and its write-out started, but not ready; the
// copies begun are then confirmed a batch at a time (at most MostConfirmedAtOnce, of MostConfirmedBytes),
// each read back from the device and compared. errors: one for each copy, 0 where it is now ready; one that
// fails is let go, still telling the source it was made from (madeFrom), as one that fails in prepareCopy
// does. Answers and declined of the first as prepareCopy's.
inline constexpr std::size_t MostConfirmedAtOnce = 32;
inline constexpr std::uint64_t MostConfirmedBytes = 1024 * 1024;
NativeError beginVerifiedCopy(const Folder& sourceFolder, std::string_view sourceName,
                              const Folder& targetFolder, PreparedCopy& out, bool& declined,
                              const CopyGoOn& goOn = {});
void confirmCopies(std::span<PreparedCopy* const> copies, std::span<NativeError> errors);
// Puts a ready copy at the target's name, in the folder it was prepared in; it is used up either way.
NativeError commitCopy(PreparedCopy& copy, const Folder& targetFolder, std::string_view targetName,
                       const Folder* keepIn = nullptr);
// The same where nothing was at the name when last looked, or nothing was looked at: taken, and nothing
// replaced, where something has come to stand there since.
NativeError commitCopyToFreeName(PreparedCopy& copy, const Folder& targetFolder, std::string_view targetName,
                                 bool& taken);
// For a ready copy that is to replace the file at name in folder: keeps that file open with the copy, so that
// the file system frees the replaced file's blocks when the copy is let go rather than inside the commit,
// and starts writing the copy out, as a file system may do at the replacing rename. Where the file at the
// name is no longer the one kept by then, nothing is different but where the freeing happens. Does nothing
// where the platform has no use for it.
void holdReplaced(PreparedCopy& copy, const Folder& folder, std::string_view name);
// Whether a failure says that descriptors, memory or space ran short.
bool isShortage(NativeError error);

// The layer's temporary files are named ".kvl-", 16 lowercase hexadecimal digits (process and count), ".tmp",
// on both platforms. The pattern is reserved: in a target folder a regular file of exactly that name which
// the source folder lacks can only be what a killed copy left, and the update run removes it.
bool isTemporaryName(std::string_view name);
// Which names a folder held when it was listed, in little room: a name it does not hold was not there then,
// byte for byte; one it may hold may or may not have been. One never filled may hold every name.
class NamesSeen {
public:
    // Room for about count names; more only make it say "may" more often.
    void reserve(std::size_t count);
    void add(std::string_view name);
    bool mayHold(std::string_view name) const;
    std::size_t added() const { return added_; }

private:
    std::vector<std::uint64_t> bits_;
    std::size_t added_ = 0;
    bool filled_ = false;
};

// Whether the folder is known to tell names apart byte for byte, so that a name its listing lacks is not
// there under another letter case either: not where its file system ignores case, nor where the platform
// cannot say (a folder marked case-insensitive on Linux, one not opened for reading, every Windows volume).
bool namesExact(const Folder& folder);

// The regular files of the folder (no links, no folders) whose names are temporary names. seen, where given,
// is filled with every name of the listing where the platform lists them all to find those (POSIX), and left
// as it is where it asks for the temporaries alone (Windows).
NativeError listTemporaries(const Folder& folder, std::vector<std::string>& names, NamesSeen* seen = nullptr);
// Removes one of them, unless something other than a regular file has come to stand at the name, or the
// process that made it still runs on this machine (another update, into a folder inside this target or
// around it); a link is never followed.
NativeError removeTemporary(const Folder& folder, std::string_view name);

// The one removal of a whole folder the program makes: the run folders of kept versions, past their days.
// Removes the folder name in folder with everything below it, never following a link: a link found anywhere
// inside (a junction or any reparse point on Windows) is removed as the link it is, and what it leads to is
// never touched. Every entry is tried; the answer is the first failure.
NativeError removeFolderTree(const Folder& folder, std::string_view name);
// Marks root & relative hidden where the platform has the attribute (Windows); elsewhere the leading dot of
// the name hides it already.
NativeError hideFolderBelow(const std::string& root, std::string_view relative);

// One update at a time into one target: a lock file of this name in the target root, held for the run and
// removed at its end. The lock goes with its holder (flock on POSIX, LockFileEx on Windows), so a file that a
// killed run left behind holds nothing and is taken over. The walks leave the name out at either root.
inline constexpr std::string_view TargetLockName = ".korvalinde-lock";

class TargetLock {
public:
    enum class Outcome {
        Held,        // this run holds the lock
        Busy,        // another run holds it
        Unavailable, // no lock file can be made there (a read-only target, a folder of that name)
    };
    TargetLock() = default;
    TargetLock(TargetLock&& other) noexcept;
    TargetLock& operator=(TargetLock&& other) noexcept;
    TargetLock(const TargetLock&) = delete;
    TargetLock& operator=(const TargetLock&) = delete;
    // Removes the file, then lets the lock go.
    ~TargetLock();

    static TargetLock take(const std::string& targetRoot, Outcome& outcome);
    bool held() const { return handle_ != -1; }

private:
    TargetLock(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void release();
    std::intptr_t handle_ = -1;
    std::string path_;
};

// Small whole files (the project files). Paths are whole paths; the platform's limits on their length apply.
// Reads a regular file (a link to one is followed) in pieces, handing each to consume until it answers false
// or the file ends. Anything but a regular file fails, so a FIFO cannot hang the caller.
NativeError readFile(const std::string& path, const std::function<bool(std::string_view)>& consume);
// Whether path names an ordinary file: not a folder, not hidden, not a system file.
bool ordinaryFileExists(const std::string& path);
// Replaces the file with bytes, fail-safe: they go to a temporary file beside it that is renamed over it, so
// on any failure the old file is untouched and no temporary file is left. Only a regular file is ever
// replaced: a link is followed to its file, which is replaced in its own folder; a terminal, a device such
// as /dev/null or a pipe (POSIX) is written through; a folder or anything else fails. Where no temporary
// file can be made beside it (a folder the user may not write to), a file already there is written in place
// instead. opened answers whether the file could be opened for writing at all (its folder exists, it is no
// folder, and a file already there may be written); when it is false nothing was done.
NativeError writeFileReplacing(const std::string& path, const std::string& bytes, bool& opened);
// The same written a piece at a time, for a text too long to be held whole: the pieces go to the temporary
// file (or through a device or pipe) as they come, and only commit puts the file in place. Until then the
// old file stays whole, and a file dropped uncommitted, or a process killed meanwhile, leaves it so. Where
// the file must be written in place the pieces are held until commit, so that it is never left half written.
class ReplacingFile {
public:
    ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    // opened as writeFileReplacing answers it; on failure the file may not be written to.
    NativeError open(const std::string& path, bool& opened);
    // Once one failed, the rest are not written and commit answers that failure.
    NativeError write(std::string_view bytes);
    NativeError commit();

private:
    struct State;
    std::unique_ptr<State> state_;
};
// A source whose length or time changed while it was copied: the layer's own finding, no platform's error.
inline constexpr NativeError SourceChanged = -1;
// An old target that could not be kept as a version, so it was not replaced: the layer's own finding too.
inline constexpr NativeError VersionNotKept = -2;
// A copy whose bytes, read back from the device, are not those read from the source.
inline constexpr NativeError CopyNotVerified = -3;
// A copy that its CopyGoOn ended: no failure, nothing to tell.
inline constexpr NativeError CopyStopped = -4;

// The file error number of the prompts (53, 57, 61, 62, 67, 70, 71, 75, 76, or above 1002 for any other
// failure), from one table per platform; the layer's own findings above have prompts of their own.
int fileErrorNumber(NativeError error, bool parentFolderExists);
// The system's own text for a failure, in the user's language where the system has it, without a line end.
std::string systemMessage(NativeError error);

// Folders for what the program keeps for a user where an installed program's own folder may not be written.
// Whether the process may make files in the folder.
bool folderWritable(const std::string& path);
// Makes the folder and whichever of its parents are missing; a folder already there is no failure.
NativeError makeFolders(const std::string& path);

} // namespace kvl::fs
