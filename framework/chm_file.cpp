// Compiled HTML Help files: the checks that come before chmlib, and the reads through it.
#include "framework/chm_file.h"

#include "framework/chm_layout.h"
#include "runtime/file_read.h"

#include <chm_lib.h>

#include <QFile>

#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace framework {

namespace {

// Every check failure goes through here and throws ChmError with the file name and the reason, so
// no partly built ChmFile is ever returned.
[[noreturn]] void fail(const QString& name, const QString& why)
{
    throw ChmError(QStringLiteral("Il file della guida \"%1\" non può essere usato: %2.")
                       .arg(name, why)
                       .toStdString());
}

// An anonymous in-memory file holding `bytes`, for chmlib, which only opens files by name.
class MemoryFile {
public:
    // memfd_create gives a file with no name on disk. The loop keeps writing because write may
    // store fewer bytes than asked. It closes the descriptor on any error or zero-length write,
    // which leaves valid() false.
    explicit MemoryFile(const QByteArray& bytes) : fd_(memfd_create("help", MFD_CLOEXEC))
    {
        qsizetype done = 0;
        while (fd_ >= 0 && done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n <= 0) {
                ::close(fd_);
                fd_ = -1;
            } else {
                done += n;
            }
        }
    }
    ~MemoryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool valid() const { return fd_ >= 0; }
    // Opening this path reopens the same in-memory file through the process's descriptor table, so
    // it works only while this object holds fd_.
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

} // namespace

std::unique_ptr<ChmFile> ChmFile::open(const QString& path)
{
    // Only a plain file: a pipe or a device under that name would block or never end.
    const vendrik::FileRead read =
        vendrik::readRegularFile(QFile::encodeName(path).toStdString(), static_cast<std::size_t>(kMaxFileSize));
    // Each read fault becomes a thrown message; fail never returns, so no case falls through to
    // the next.
    switch (read.fault) {
    case vendrik::ReadFault::None:
        return fromBytes(QByteArray::fromStdString(read.bytes), path);
    case vendrik::ReadFault::TooLarge:
        fail(path, QStringLiteral("è troppo grande (più di %1 MB)").arg(kMaxFileSize / (1024 * 1024)));
    case vendrik::ReadFault::Changed:
        fail(path, QStringLiteral("non si può leggere per intero"));
    default:
        fail(path, QStringLiteral("non si trova o non si può leggere"));
    }
}

std::unique_ptr<ChmFile> ChmFile::fromBytes(const QByteArray& bytes, const QString& name)
{
    // The size is checked again here because bytes can arrive directly, without passing through
    // open.
    if (bytes.size() > kMaxFileSize)
        fail(name, QStringLiteral("è troppo grande"));
    std::unique_ptr<ChmFile> chm(new ChmFile);
    chm->name_ = name;
    const chmlayout::Result layout = chmlayout::check(
        reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    if (!layout.error.empty())
        fail(name, QString::fromStdString(layout.error));
    for (const auto& e : layout.entries) {
        Entry entry{QString::fromUtf8(e.path), e.space, e.start, e.length};
        // Entries are keyed by lowercased path to their position in entries_, so lookups ignore
        // case. The layout check has already refused paths that differ only in ASCII case.
        chm->byPath_.insert(entry.path.toLower(), chm->entries_.size());
        chm->entries_.push_back(std::move(entry));
    }

    // chm_open gets a descriptor of its own to the same memory, so closing this object's
    // descriptor at the end of scope leaves chmlib's handle readable.
    const MemoryFile memory(bytes);
    if (!memory.valid())
        fail(name, QStringLiteral("manca la memoria per leggerlo"));
    chm->handle_ = chm_open(memory.path().c_str());
    if (!chm->handle_)
        fail(name, QStringLiteral("non è un file di guida HTML compilata"));
    // Sitemaps are loaded last because read needs handle_ to be open.
    chm->loadSitemaps();
    return chm;
}

ChmFile::~ChmFile()
{
    if (handle_)
        chm_close(handle_);
}

bool ChmFile::contains(const QString& path) const { return byPath_.contains(path.toLower()); }

std::optional<QByteArray> ChmFile::read(const QString& path, qint64 maxBytes) const
{
    const auto at = byPath_.constFind(path.toLower());
    if (at == byPath_.cend())
        return std::nullopt;
    const Entry& entry = entries_[*at];
    // The limit is the smaller of the caller's and kMaxObjectSize, and an oversized entry is
    // refused before any buffer is allocated.
    if (entry.length > static_cast<std::uint64_t>(std::min(maxBytes, kMaxObjectSize)))
        return std::nullopt;
    // chmlib looks the object up by itself; what it finds must be the entry checked above.
    chmUnitInfo unit{};
    const QByteArray utf8 = entry.path.toUtf8();
    // An object that chmlib resolves to a different place or size than the checked layout is
    // refused, so only checked bounds are ever read.
    if (chm_resolve_object(handle_, utf8.constData(), &unit) != CHM_RESOLVE_SUCCESS ||
        unit.space != entry.space || unit.start != entry.start || unit.length != entry.length)
        return std::nullopt;
    QByteArray data(static_cast<qsizetype>(entry.length), Qt::Uninitialized);
    // An empty object is returned as an empty array without calling chmlib.
    if (entry.length == 0)
        return data;
    const LONGINT64 got = chm_retrieve_object(handle_, &unit, reinterpret_cast<unsigned char*>(data.data()),
                                              0, static_cast<LONGINT64>(entry.length));
    if (got != static_cast<LONGINT64>(entry.length))
        return std::nullopt;
    return data;
}

void ChmFile::loadSitemaps()
{
    // The compiler stores the project's contents and index pages under their own names.
    const auto firstEnding = [this](const QString& suffix) -> const Entry* {
        for (const auto& e : entries_)
            if (e.path.endsWith(suffix, Qt::CaseInsensitive))
                return &e;
        return nullptr;
    };
    if (const Entry* toc = firstEnding(QStringLiteral(".hhc")))
        if (const auto bytes = read(toc->path))
            contents_ = parseSitemap(decodeHelpPage(*bytes));
    if (const Entry* index = firstEnding(QStringLiteral(".hhk")))
        if (const auto bytes = read(index->path))
            keywords_ = parseSitemap(decodeHelpPage(*bytes));
}

std::optional<QString> ChmFile::findTopic(const QString& name) const
{
    // Keywords are searched before contents, and entries without a local page are passed over; the
    // first case-insensitive name match wins.
    for (const auto* list : {&keywords_, &contents_})
        for (const auto& e : *list)
            if (!e.local.isEmpty() && e.name.compare(name, Qt::CaseInsensitive) == 0)
                return e.local;
    return std::nullopt;
}

} // namespace framework
