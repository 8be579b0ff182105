#include "runtime/atomic_write.h"

#include "runtime/system_error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vendrik {

namespace {

constexpr std::size_t kChunk = 1 << 16;
constexpr int kMaxLinkHops = 40; // as the system's own path resolution

// Why a step of the write stopped it; caught once, where the result is made.
struct Refusal {
    std::string cause;
};

[[noreturn]] void refuse(std::string cause) { throw Refusal{std::move(cause)}; }

std::function<void(std::size_t)>& faultHook()
{
    static std::function<void(std::size_t)> hook;
    return hook;
}

// Gives `from` the name `to` unless `to` exists; errno EEXIST when it does.
int renameNoReplace(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without that flag: a hard link is just as unwilling to replace.
    if (::link(from, to) != 0)
        return -1;
    ::unlink(from);
    return 0;
}

WriteSystemCalls& calls()
{
    static WriteSystemCalls current = systemWriteCalls();
    return current;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The end of the chain of symbolic links from `path`, so that writing through a link updates
// the file it points to instead of replacing the link.
std::string finalPath(const std::string& path)
{
    std::string p = path;
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        std::vector<char> buf(PATH_MAX);
        const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size())
            refuse("collegamento simbolico illeggibile");
        std::string target(buf.data(), static_cast<std::size_t>(n));
        p = target.front() == '/' ? target : folderOf(p) + "/" + target;
    }
    refuse(systemErrorText(ELOOP));
}

// The status of the file the write replaces, if there is one. It is replaced only if the user
// may write it, by the system's check for the effective ids (root may write whatever its mode,
// as everywhere on Unix): the folder being writable is not enough, renaming over a file needs
// only that.
std::optional<struct stat> replaceableFile(const std::string& target)
{
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0)
        return std::nullopt;
    if (S_ISDIR(old.st_mode))
        refuse(systemErrorText(EISDIR));
    if (!S_ISREG(old.st_mode))
        refuse("il percorso non indica un documento ma un file speciale");
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        refuse(errno == EACCES || errno == EPERM ? std::string("Il file è di sola lettura") : systemErrorText(errno));
    return old;
}

bool nameTaken(const std::string& target)
{
    struct stat st {};
    return ::lstat(target.c_str(), &st) == 0;
}

void flushFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The hidden file beside the target that takes the bytes; removed unless it took the name.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target)
        : path_(folderOf(target) + "/." + nameOf(target) + ".tmp-XXXXXX")
    {
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ < 0)
            refuse(errno == EACCES || errno == EPERM ? "Permesso negato: la cartella non è scrivibile"
                                                     : systemErrorText(errno));
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!placed_)
            ::unlink(path_.c_str());
    }

    void write(std::string_view bytes)
    {
        std::size_t written = 0;
        for (;;) {
            callFaultHook(written);
            if (written == bytes.size())
                return;
            const std::size_t n = std::min(kChunk, bytes.size() - written);
            const ssize_t w = calls().write(fd_, bytes.data() + written, n);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                refuse(systemErrorText(w < 0 ? errno : EIO));
            written += static_cast<std::size_t>(w);
        }
    }

    // The new file takes the old one's place with its permissions, and its owner and group
    // where the user may give them (a user may give a file only to its own groups).
    void takeAttributesOf(const std::optional<struct stat>& old)
    {
        if (!old) {
            ::fchmod(fd_, 0644);
            return;
        }
        if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) && ::fchown(fd_, old->st_uid, old->st_gid) != 0)
            (void)!::fchown(fd_, static_cast<uid_t>(-1), old->st_gid);
        ::fchmod(fd_, old->st_mode & 07777);
    }

    void flushAndClose()
    {
        if (calls().flush(fd_) != 0)
            refuse(systemErrorText(errno));
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            refuse(systemErrorText(errno));
    }

    // False when the name was taken and the mode keeps what took it.
    bool placeAs(const std::string& target, WriteMode mode)
    {
        if (calls().rename(path_.c_str(), target.c_str(), mode) != 0) {
            if (mode == WriteMode::NoReplace && errno == EEXIST)
                return false;
            refuse(systemErrorText(errno));
        }
        placed_ = true;
        return true;
    }

private:
    static void callFaultHook(std::size_t written)
    {
        const auto& hook = faultHook();
        if (!hook)
            return;
        try {
            hook(written);
        } catch (...) {
            refuse("scrittura interrotta");
        }
    }

    std::string path_;
    int fd_ = -1;
    bool placed_ = false;
};

WriteOutcome writeSteps(const std::string& path, std::string_view bytes, WriteMode mode)
{
    const std::string target = mode == WriteMode::Replace ? finalPath(path) : path;
    std::optional<struct stat> old;
    if (mode == WriteMode::Replace)
        old = replaceableFile(target);
    else if (nameTaken(target))
        return WriteOutcome::TargetExists;
    TemporaryFile temporary(target);
    temporary.write(bytes);
    temporary.takeAttributesOf(old);
    temporary.flushAndClose();
    if (!temporary.placeAs(target, mode))
        return WriteOutcome::TargetExists;
    flushFolderOf(target);
    return WriteOutcome::Written;
}

} // namespace

void flushFolderOf(const std::string& path) { flushFolder(folderOf(path)); }

WriteResult writeFileAtomically(const std::string& path, std::string_view bytes, WriteMode mode)
{
    WriteResult result;
    try {
        result.outcome = writeSteps(path, bytes, mode);
    } catch (const Refusal& refusal) {
        result.cause = refusal.cause;
        result.message = "Impossibile salvare il file (" + refusal.cause + "): \"" + path + "\"";
    }
    return result;
}

void setWriteFaultHook(std::function<void(std::size_t bytesWritten)> hook) { faultHook() = std::move(hook); }

WriteSystemCalls systemWriteCalls()
{
    return {
        [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); },
        [](const char* from, const char* to, WriteMode mode) {
            return mode == WriteMode::NoReplace ? renameNoReplace(from, to) : ::rename(from, to);
        },
    };
}

void setWriteSystemCalls(WriteSystemCalls replacement) { calls() = std::move(replacement); }

} // namespace vendrik
