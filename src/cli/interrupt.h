// Ctrl+C and its kin, which stop a run as the stop button does: interrupt_posix.cpp, interrupt_windows.cpp.
#pragma once

namespace kvl::cli {

// From here on SIGINT and SIGTERM (POSIX), Ctrl+C and Ctrl+Break (Windows) only ask for a stop.
void catchInterrupts();
bool interruptRequested();

} // namespace kvl::cli
