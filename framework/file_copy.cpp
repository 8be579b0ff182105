/*
 * Copies a file into a folder without ever replacing one that is there, and deletes single files.
 * The copy checks the name, looks in the folder for a file of that name, reads the source whole up
 * to a size cap, and writes it with a no-replace atomic write. A stage that fails stops the copy
 * and puts its cause in the result.
 */
#include "framework/file_copy.h"

#include "runtime/atomic_write.h"
#include "runtime/file_lookup.h"
#include "runtime/file_read.h"
#include "runtime/system_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace framework {

namespace {

// What the copy takes in memory: no document the library opens is larger.
constexpr std::size_t kMaxCopyBytes = std::size_t{256} << 20;

} // namespace

CopyResult copyFileNoReplace(const std::string& source, const std::string& folder, const std::string& name,
                             const vendrik::FolderLookup* listed)
{
    CopyResult result;
    result.target = vendrik::joinPath(folder, name);
    // Empty names and names with a slash fail before anything is read, and the outcome stays
    // Failed.
    if (name.empty() || name.find('/') != std::string::npos) {
        result.cause = "nome non valido"; // a copy never leaves its folder
        return result;
    }
    if (const auto existing = listed ? listed->findFile(name) : vendrik::findFile(folder, name)) {
        result.outcome = CopyOutcome::TargetExists;
        // target becomes the path the lookup returned for the existing file, which may differ in
        // case from name.
        result.target = *existing;
        return result;
    }
    const vendrik::FileRead read = vendrik::readRegularFile(source, kMaxCopyBytes);
    if (read.fault != vendrik::ReadFault::None) {
        result.cause = read.cause;
        return result;
    }
    const vendrik::WriteResult written =
        vendrik::writeFileAtomically(result.target, read.bytes, vendrik::WriteMode::NoReplace);
    switch (written.outcome) {
    case vendrik::WriteOutcome::Written:
        result.outcome = CopyOutcome::Copied;
        break;
    case vendrik::WriteOutcome::TargetExists: // someone else put it there meanwhile: theirs stays
        result.outcome = CopyOutcome::TargetExists;
        break;
    case vendrik::WriteOutcome::Failed:
        result.cause = written.cause;
        break;
    }
    return result;
}

bool removeFile(const std::string& path, std::string* cause)
{
    struct stat st {};
    // Folders are refused even when lstat succeeds; a symbolic link is removed itself, not what it
    // points to.
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        if (cause)
            *cause = S_ISDIR(st.st_mode) ? "è una cartella" : vendrik::systemErrorText(errno);
        return false;
    }
    if (::unlink(path.c_str()) != 0) {
        if (cause)
            *cause = vendrik::systemErrorText(errno);
        return false;
    }
    vendrik::flushFolderOf(path);
    return true;
}

} // namespace framework
