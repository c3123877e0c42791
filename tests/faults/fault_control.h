// Arming the preloaded fault shim from a test. A test program that uses it calls preloadShim() first in main.
#pragma once

#include <string>

#include "faults/fault_modes.h"

namespace kvl::test::faults {

// Re-executes the program with the shim preloaded unless it already is; returns once it is loaded.
void preloadShim(int argc, char** argv);
bool shimLoaded();

// Faults the named call (write, read, copy_file_range, renameat, futimens) on paths that hold pathPart, after
// letting skip such calls through, until disarmed. Up to four faults may be armed together.
void arm(const std::string& call, const std::string& pathPart, int mode, int error = 0, int skip = 0);
void disarm();
// How many calls the armed faults have struck since they were armed.
int fired();

} // namespace kvl::test::faults
