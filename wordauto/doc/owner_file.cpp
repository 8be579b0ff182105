/*
 * Marks a document as held for editing by creating an owner file beside it, and reports who holds
 * it when another program already does. claimOwnerFile first looks for a LibreOffice lock file,
 * then tries to create Word's "~$" owner file exclusively. If that file already exists, it checks
 * the line this program appends after Word's record. When that line shows a process of this user
 * on this host that is gone, it removes the file and tries once more. The OwnerFile it returns
 * unlinks the file when destroyed.
 */
#include "wordauto/doc/owner_file.h"

#include "wordauto/oxml/xml_text.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wordauto::detail {

namespace {

// Worked layout of the 162 bytes: byte 0 is the name's length, bytes 1 to 53 hold the 8-bit name,
// byte 54 repeats the length and byte 55 is zero. Bytes 56 to 161 hold 53 little-endian 16-bit
// characters; the last pair sits at 56+2*52 = 160 and 161.
constexpr std::size_t kNameRoom = 53;     // characters of the name in each half of Word's record
constexpr std::size_t kWordRecord = 162;  // Word's record; our own line follows it
constexpr std::size_t kMostRead = 4096;   // an owner file is small; a larger one is read this far
constexpr std::string_view kOurTag = "Quarvello,";
constexpr const char* kSomeoneElse = "un altro utente";

struct Identity {
    std::string name;  // the full name when the account has one
    std::string login;
    std::string host;
};

Identity thisUser()
{
    Identity me;
    if (const passwd* pw = ::getpwuid(::getuid())) {
        me.login = pw->pw_name ? pw->pw_name : "";
        const std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
        // Only the part before the first comma of the GECOS field is taken; with no comma, find
        // gives npos and the whole field is kept.
        me.name = gecos.substr(0, gecos.find(','));
    }
    if (me.login.empty())
        me.login = std::to_string(::getuid());
    if (me.name.empty())
        me.name = me.login;
    char host[256] = {};
    // Passing one byte less than the buffer keeps its last zero, so a truncated host name is still
    // terminated.
    if (::gethostname(host, sizeof host - 1) == 0)
        me.host = host;
    return me;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Code points of UTF-8 text; a byte that is not UTF-8 counts as Latin-1, as Word's 8-bit half is.
std::vector<std::uint32_t> codePoints(std::string_view text)
{
    std::vector<std::uint32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t n = decodeUtf8(p + i, text.size() - i, cp);
        // decodeUtf8 returns 0 for bytes that are not valid UTF-8; the single byte is then kept as
        // its own code point and the loop advances by one.
        out.push_back(n ? cp : p[i]);
        i += n ? n : 1;
    }
    return out;
}

bool shownCharacter(std::uint32_t cp)
{
    // Leaves out C0 controls, DEL, C1 controls and anything beyond 16 bits, which Word's 16-bit
    // half cannot hold.
    return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && cp < 0x10000 && isXmlChar(cp);
}

// A name from someone else's file, fit to be shown: UTF-8, control characters left out.
std::string shownName(std::string_view raw)
{
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    for (std::size_t i = 0; i < raw.size();) {
        std::uint32_t cp = 0;
        std::size_t n = decodeUtf8(p + i, raw.size() - i, cp);
        const bool latin1 = n == 0;
        if (latin1) {
            cp = p[i];
            n = 1;
        }
        // A Latin-1 byte is re-encoded as two-byte UTF-8. For 0xE9, 0xC0|(0xE9>>6) gives 0xC3 and
        // 0x80|(0xE9&0x3F) gives 0xA9.
        if (shownCharacter(cp) && latin1 && cp >= 0x80) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (shownCharacter(cp)) {
            out.append(raw.substr(i, n));
        }
        i += n;
    }
    // Trailing spaces are trimmed, since Word's record is padded with them; a name of only spaces
    // becomes empty.
    const auto end = out.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : out.substr(0, end + 1);
}

// At most kMostRead bytes of a regular file; nothing for anything else. Never waits on a pipe.
std::string readSmallFile(const std::string& path)
{
    // O_NONBLOCK keeps a FIFO from blocking the open, and O_NOFOLLOW refuses a symbolic link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(kMostRead);
        // A single read is done, so a longer file is cut at kMostRead bytes.
        const ssize_t got = ::read(fd, bytes.data(), bytes.size());
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    ::close(fd);
    return bytes;
}

std::vector<std::string> splitFields(std::string_view line)
{
    // Starts with one empty field, so even empty input yields a fields[0] that callers can index.
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\n' || c == '\r')
            break;
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Our line after Word's record: login, host and process id of the program that wrote it.
struct OurLine {
    std::string login;
    std::string host;
    long processId = 0;
};

bool readOurLine(const std::string& bytes, OurLine& line)
{
    // Our tag must start right after Word's record, at offset 162.
    if (bytes.size() <= kWordRecord || bytes.compare(kWordRecord, kOurTag.size(), kOurTag) != 0)
        return false;
    const auto fields = splitFields(std::string_view(bytes).substr(kWordRecord + kOurTag.size()));
    // "Quarvello,alice,box,1234\n" gives the fields alice, box and 1234. At most nine digits keeps
    // std::stol within the range of long.
    if (fields.size() != 3 || fields[2].empty() || fields[2].size() > 9
        || fields[2].find_first_not_of("0123456789") != std::string::npos)
        return false;
    line = OurLine{fields[0], fields[1], std::stol(fields[2])};
    return line.processId > 0;
}

// An owner file this user's program wrote on this machine, its process gone: a crash's leftover.
bool leftByCrashOfMine(const std::string& ownerFilePath)
{
    OurLine line;
    if (!readOurLine(readSmallFile(ownerFilePath), line))
        return false;
    const Identity me = thisUser();
    // Our own process id means the file is this process's live claim, not a leftover.
    if (line.login != me.login || line.host != me.host || line.processId == ::getpid())
        return false;
    // Signal 0 only tests for the process. ESRCH means no such process, while EPERM means it
    // exists under another user, so the file is kept.
    return ::kill(static_cast<pid_t>(line.processId), 0) != 0 && errno == ESRCH;
}

bool exists(const std::string& path)
{
    struct stat st {};
    // lstat makes a dangling symbolic link count as present.
    return ::lstat(path.c_str(), &st) == 0;
}

// 0, or the errno of the failure (EEXIST: an owner file is there).
int createExclusively(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // A short write may leave errno at zero, so EIO stands in to keep the result non-zero.
    const int error = written ? 0 : (errno ? errno : EIO);
    ::close(fd);
    // A partial file is removed so that it does not block later claims.
    if (!written)
        ::unlink(path.c_str());
    return error;
}

} // namespace

OwnerFile::~OwnerFile() { ::unlink(path_.c_str()); }

std::string wordOwnerFilePath(const std::string& documentPath)
{
    return folderOf(documentPath) + "/~$" + nameOf(documentPath);
}

std::string libreOfficeLockPath(const std::string& documentPath)
{
    return folderOf(documentPath) + "/.~lock." + nameOf(documentPath) + "#";
}

std::string ownerFileBytes(const std::string& userName, const std::string& login, const std::string& host,
                           long processId)
{
    auto name = codePoints(userName);
    if (name.size() > kNameRoom)
        name.resize(kNameRoom);
    std::string record(kWordRecord, ' ');
    // The length is written as a byte, so it is at most 53 after the resize.
    record[0] = static_cast<char>(name.size());
    record[kNameRoom + 1] = static_cast<char>(name.size());
    record[kNameRoom + 2] = '\0';
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Characters beyond 16 bits have no place in either half.
        const std::uint32_t cp = name[i] < 0x10000 ? name[i] : '?';
        // The 8-bit half gets '?' for characters above 0xFF; the 16-bit half keeps them.
        record[1 + i] = static_cast<char>(cp < 0x100 ? cp : '?');
        record[kNameRoom + 3 + 2 * i] = static_cast<char>(cp & 0xFF);
        record[kNameRoom + 4 + 2 * i] = static_cast<char>(cp >> 8);
    }
    for (std::size_t i = name.size(); i < kNameRoom; ++i)
        record[kNameRoom + 4 + 2 * i] = '\0';
    return record + std::string(kOurTag) + login + "," + host + "," + std::to_string(processId) + "\n";
}

std::string ownerFileHolder(const std::string& ownerFilePath, bool libreOffice)
{
    const std::string bytes = readSmallFile(ownerFilePath);
    std::string name;
    if (libreOffice) {
        const auto fields = splitFields(bytes);
        name = shownName(fields[0]);
        if (name.empty() && fields.size() > 1)
            name = shownName(fields[1]);
    } else if (!bytes.empty()) {
        // Word's first byte gives the 8-bit name's length; a length over 53 or past the bytes read
        // leaves the name empty.
        const std::size_t length = static_cast<unsigned char>(bytes[0]);
        if (length <= kNameRoom && length < bytes.size())
            name = shownName(std::string_view(bytes).substr(1, length));
    }
    return name.empty() ? std::string(kSomeoneElse) : name;
}

OwnerClaim claimOwnerFile(const std::string& documentPath)
{
    const std::string lock = libreOfficeLockPath(documentPath);
    // A LibreOffice lock means no claim is made, and its first field names the holder, or the
    // second when the first is empty.
    if (exists(lock))
        return {nullptr, ownerFileHolder(lock, true)};
    const std::string path = wordOwnerFilePath(documentPath);
    const Identity me = thisUser();
    const std::string bytes = ownerFileBytes(me.name, me.login, me.host, ::getpid());
    // Twice at most: once more after taking a crash's leftover away.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int error = createExclusively(path, bytes);
        if (error == 0)
            return {std::make_shared<OwnerFile>(path), {}};
        // Any failure other than an existing file gives a default claim with no file and no
        // holder.
        if (error != EEXIST)
            return {};
        // A file that is not our own crash leftover is someone else's, so the holder is reported.
        // A second EEXIST after removal also ends here.
        if (!leftByCrashOfMine(path))
            break;
        ::unlink(path.c_str());
    }
    return {nullptr, ownerFileHolder(path, false)};
}

} // namespace wordauto::detail
