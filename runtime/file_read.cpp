#include "runtime/file_read.h"

#include "runtime/system_error.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vendrik {

namespace {

FileRead refused(ReadFault fault, std::string cause) { return {fault, {}, std::move(cause)}; }

FileRead systemFault(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return refused(ReadFault::Missing, "Il file non esiste");
    return refused(ReadFault::System, systemErrorText(error));
}

// What the type of `st` rules out, or a fault of None.
FileRead typeFault(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return refused(ReadFault::Folder, "Il percorso indica una cartella");
    if (!S_ISREG(st.st_mode))
        return refused(ReadFault::Special, "Il percorso non indica un file ma una FIFO, un dispositivo o un socket");
    return {};
}

FileRead tooLarge() { return refused(ReadFault::TooLarge, "Il file supera la dimensione massima consentita"); }

// Reads up to one byte past the bound, so that a file grown since its size was taken is seen.
FileRead readAll(int fd, std::size_t expected, std::size_t maxBytes)
{
    FileRead read;
    read.bytes.resize(std::min(expected, maxBytes) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == read.bytes.size()) {
            if (got > maxBytes)
                return tooLarge();
            read.bytes.resize(std::min(maxBytes + 1, 2 * got));
        }
        const ssize_t n = ::read(fd, read.bytes.data() + got, read.bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemFault(errno);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got != expected)
        return refused(ReadFault::Changed, "il file è cambiato durante la lettura");
    read.bytes.resize(got);
    return read;
}

FileRead readOpened(int fd, std::size_t maxBytes)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return systemFault(errno);
    if (FileRead fault = typeFault(st); fault.fault != ReadFault::None)
        return fault;
    if (static_cast<std::size_t>(st.st_size) > maxBytes)
        return tooLarge();
    return readAll(fd, static_cast<std::size_t>(st.st_size), maxBytes);
}

} // namespace

FileRead readRegularFile(const std::string& path, std::size_t maxBytes)
{
    // The type is checked before the open, so that no device is ever opened, and again on what
    // was opened, without waiting for a FIFO's writer, in case the name changed meanwhile.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return systemFault(errno);
    if (FileRead fault = typeFault(st); fault.fault != ReadFault::None)
        return fault;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return systemFault(errno);
    FileRead read = readOpened(fd, maxBytes);
    ::close(fd);
    return read;
}

} // namespace vendrik
