#pragma once

#include "runtime/vendrik_export.h"

#include <cstddef>
#include <string>

namespace vendrik {

// Why a file was not read.
enum class ReadFault {
    None,
    Missing,
    Folder,
    // A FIFO, a device or a socket: its reading could block or never end.
    Special,
    TooLarge,
    // It grew or shrank while it was read.
    Changed,
    // Any other failure of the system; the cause says which.
    System,
};

struct FileRead {
    ReadFault fault = ReadFault::None;
    std::string bytes; // the whole file when there is no fault
    std::string cause; // why not, in Italian; empty when read
};

// Reads the regular file at `path` whole when it holds at most `maxBytes` bytes. A FIFO or a
// device is refused without waiting on it; memory stays within the bound whatever the file
// does meanwhile, and the time is linear in what is read.
VENDRIK_EXPORT FileRead readRegularFile(const std::string& path, std::size_t maxBytes);

} // namespace vendrik
