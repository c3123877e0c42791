// Arming the preloaded fault shim from a test. A test program that uses it calls preloadShim() first in main.
#pragma once

#include <cstddef>
#include <string>

#include "faults/fault_modes.h"

namespace kvl::test::faults {

// Re-executes the program with the shim preloaded unless it already is; returns once it is loaded.
void preloadShim(int argc, char** argv);
bool shimLoaded();

// Faults the named call (write, read, pread, copy_file_range, openat, linkat, renameat, futimens,
// sync_file_range, fdatasync) on paths that hold pathPart ("O_TMPFILE" for an unnamed file's openat,
// "AT_EMPTY_PATH" for a link from a descriptor; the source's or the target's path for copy_file_range), after
// letting skip such calls through, until disarmed, or for times calls where that is not 0. Up to four faults
// may be armed together.
void arm(const std::string& call, const std::string& pathPart, int mode, int error = 0, int skip = 0,
         int times = 0);
// What a fault in kvl_fault_hook mode calls.
void setHook(void (*hook)());
void disarm();
// How many calls the faults armed on that call have struck since they were armed.
int fired(const std::string& call);

// A fault in kvl_fault_pause mode, told where it says so (KVL_FAULT_PAUSE): waits until it holds a thread,
// and answers that thread's id, or 0 when none is held within a minute.
long pausedThread(const std::string& pauseFile);
// Lets the thread held go on.
void resume(const std::string& pauseFile);
// The threads of the process that bear the name of the one given: a toolkit names the threads it starts, so
// those are left out.
std::size_t threadsNamedAs(int pid, long thread);
// Waits until the process runs at most that many such threads; false when a minute passes first.
bool awaitThreadsNamedAsAtMost(int pid, long thread, std::size_t threads);

} // namespace kvl::test::faults
