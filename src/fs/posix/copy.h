// The steps of the POSIX fail-safe copy that copyReplacing and the prepared copies share; for the POSIX files
// of the file-system layer only.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>

#include "fs/fs.h"
#include "fs/posix/native.h"

namespace kvl::fs::posix {

// Read once and kept: reading it means setting it, which must not race with a file being created.
mode_t currentUmask();

// Opens a regular file for reading and answers its facts; anything else fails, a FIFO without hanging.
NativeError openSource(int folder, std::string_view name, int& fd, struct stat& facts);

// A file without a name in the folder, with the source's permission bits; -1 with errno where there is none.
int openUnnamed(int folder, const struct stat& source);

// The bytes, the proof that the source held still meanwhile, then its mode and times.
NativeError copyThrough(int in, const struct stat& source, int out);

// Puts a complete file without a name at the target's name, replacing whatever is there; out is closed.
NativeError linkInPlace(Descriptor& out, int folder, const std::string& target);

} // namespace kvl::fs::posix
