#pragma once

// Owner files: the small file a word processor puts beside a document it holds for editing, so
// that another program opening the document learns who has it. We write Word's kind,
// "~$<name>"; LibreOffice's ".~lock.<name>#" is read as well.
//
// What we write: Word's record of 162 bytes (a length byte, the user's name in Latin-1 padded
// with spaces to 54 bytes, a 16-bit little-endian length, the name in UTF-16LE padded with
// spaces to 162 bytes), then one line of our own, "Quarvello,<login>,<host>,<process id>", by
// which an owner file left behind by a crash of this user on this machine is known and taken
// over.

#include <memory>
#include <string>

namespace wordauto::detail {

// Our owner file for one document: removed when the object goes.
class OwnerFile {
public:
    explicit OwnerFile(std::string path) : path_(std::move(path)) {}
    ~OwnerFile();
    OwnerFile(const OwnerFile&) = delete;
    OwnerFile& operator=(const OwnerFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// What asking to hold a document for editing gave.
struct OwnerClaim {
    std::shared_ptr<OwnerFile> file; // ours: the document is held by this program now
    std::string holder;              // someone else holds it: who, as their owner file says
};

// Holds the document at this absolute path for editing: writes our owner file beside it, or
// takes over ours left by a process that is gone. An owner file of anyone else (another
// process, another user or machine, LibreOffice) leaves the document to them. A folder where
// no owner file can be made gives neither: nothing can be saved there either.
OwnerClaim claimOwnerFile(const std::string& documentPath);

std::string wordOwnerFilePath(const std::string& documentPath);
std::string libreOfficeLockPath(const std::string& documentPath);

// The bytes of our owner file for this user.
std::string ownerFileBytes(const std::string& userName, const std::string& login, const std::string& host,
                           long processId);

// Who the owner file at this path names; "un altro utente" when it names nobody readable.
std::string ownerFileHolder(const std::string& ownerFilePath, bool libreOffice);

} // namespace wordauto::detail
