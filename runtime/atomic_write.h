#pragma once

#include "runtime/vendrik_export.h"

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vendrik {

enum class WriteMode {
    // A file of that name is replaced, when the user may write it.
    Replace,
    // A file of that name, there before or come meanwhile, is kept and nothing is written.
    NoReplace,
};

enum class WriteOutcome { Written, TargetExists, Failed };

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Failed;
    std::string cause;   // why it failed, in Italian
    std::string message; // the failure as shown: "Impossibile salvare il file (<cause>): "<path>""
};

// Writes `bytes` as the file `path`, whole or not at all: into a hidden temporary file in the
// target's folder, flushed to disk, then renamed to the name, and the folder flushed. A failure
// leaves the old file as it was and no temporary file behind.
// Replacing, the write follows symbolic links and keeps them, refuses a file the user may not
// write (the system's check for the effective ids), and gives the new file the old one's
// permission bits, group, and owner where the user may give them. A new file gets 0644.
VENDRIK_EXPORT WriteResult writeFileAtomically(const std::string& path, std::string_view bytes,
                                               WriteMode mode = WriteMode::Replace);

// Flushes the folder holding `path` to disk, so that a name made or removed there lasts a
// crash; as the write does after its rename, and a removal of a file should after unlinking it.
VENDRIK_EXPORT void flushFolderOf(const std::string& path);

// Test hook: when set, the write calls it with the number of bytes written so far before each
// chunk and once at the end; throwing from it stands for a failure midway (a full disk).
VENDRIK_EXPORT void setWriteFaultHook(std::function<void(std::size_t bytesWritten)> hook);

// The system calls of the write that its guarantee rests on, one seam for tests that record
// or fail them. A call returns as the system's does, with errno set on failure.
struct WriteSystemCalls {
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> flush;
    std::function<int(const char* from, const char* to, WriteMode mode)> rename;
};
// The calls the write makes by default: the system's.
VENDRIK_EXPORT WriteSystemCalls systemWriteCalls();
// Replaces them; systemWriteCalls() puts the system's back.
VENDRIK_EXPORT void setWriteSystemCalls(WriteSystemCalls calls);

} // namespace vendrik
