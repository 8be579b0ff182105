#include "runtime/file_lookup.h"

#include "runtime/ascii_case.h"
#include "runtime/utf8.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QChar>
#include <QStringView>

#include <algorithm>
#include <string_view>
#include <utility>

namespace vendrik {

namespace {

// A byte outside UTF-8 stands as kStrayByte + its value: above every character, so it equals
// nothing but the same byte.
constexpr char32_t kStrayByte = 0x110000;

// The character that starts at `at` in `s`, and `at` moved past it; a byte that does not start
// a well-formed character (overlong, a surrogate, beyond U+10FFFF, cut short) is taken alone.
char32_t nextCharacter(std::string_view s, std::size_t& at)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
    std::uint32_t c;
    const std::size_t length = decodeUtf8(bytes + at, s.size() - at, c);
    if (length == 0)
        return kStrayByte + static_cast<unsigned char>(s[at++]);
    at += length;
    return c;
}

// Upper case first, so that whatever upperCaseName makes of a character folds as the character
// does (ı and I, ſ and S come together); then folded, so the Kelvin sign meets k.
char32_t folded(char32_t c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(asciiLower(static_cast<char>(c)));
    if (c >= kStrayByte)
        return c;
    return QChar::toCaseFolded(QChar::toUpper(c));
}

std::u32string foldedName(std::string_view name)
{
    std::u32string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size();)
        out += folded(nextCharacter(name, at));
    return out;
}

// `name` folded equals `key`, the name left as soon as they differ.
bool foldsTo(std::string_view name, std::u32string_view key)
{
    std::size_t at = 0, k = 0;
    while (at < name.size()) {
        if (k == key.size() || folded(nextCharacter(name, at)) != key[k])
            return false;
        ++k;
    }
    return k == key.size();
}

// Iterative wildcard match of folded names with one backtrack point for '*'.
bool matchesFolded(std::u32string_view name, std::u32string_view pattern)
{
    std::size_t n = 0, p = 0, star = std::u32string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || (pattern[p] != U'*' && pattern[p] == name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            mark = n;
        } else if (star != std::u32string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

bool isPlainFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Plain files (visible ones unless `withHidden`) in the order readdir gives them. The entry's
// type from the listing saves a stat per file; links and file systems that do not tell are stat'ed.
std::vector<std::string> plainFilesAsStored(const std::string& folder, bool withHidden)
{
    std::vector<std::string> names;
    const std::string dir = folder.empty() ? "." : folder;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return names;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.empty() || (name[0] == '.' && !withHidden))
            continue;
        const bool plain = e->d_type == DT_REG
            || ((e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) && isPlainFile(dir + "/" + name));
        if (plain)
            names.push_back(name);
    }
    ::closedir(d);
    return names;
}

} // namespace

std::string upperCaseName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t from = at;
        const char32_t c = nextCharacter(name, at);
        if (c < 0x80)
            out += asciiUpper(static_cast<char>(c));
        else if (c >= kStrayByte)
            out += name[from];
        else
            out += QStringView(QChar::fromUcs4(QChar::toUpper(c))).toUtf8().toStdString();
    }
    return out;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

namespace {

// The order the platform lists a folder in, whatever the file system keeps: by the names'
// simple upper case (upperCaseName, so code point order once the case is set aside), names equal
// in that then bytewise, so one folder lists the same on any disk.
using ListingKey = std::pair<std::string, std::string>; // upper case, name
ListingKey listingKey(std::string name)
{
    std::string upper = upperCaseName(name);
    return {std::move(upper), std::move(name)};
}

// The folder's plain files in listing order.
std::vector<std::string> plainFiles(const std::string& folder, bool withHidden = false)
{
    std::vector<ListingKey> keyed;
    for (auto& name : plainFilesAsStored(folder, withHidden))
        keyed.push_back(listingKey(std::move(name)));
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& [upper, name] : keyed)
        names.push_back(std::move(name));
    return names;
}

// The file whose name differs from `name` only in the case of its letters (a name is no
// pattern: a '?' in it is a question mark).
std::optional<std::string> findOtherCase(const std::string& folder, const std::string& name)
{
    const std::u32string key = foldedName(name);
    std::optional<ListingKey> first; // of several names in other cases, the first listed
    for (auto& candidate : plainFilesAsStored(folder, false))
        if (foldsTo(candidate, key)) {
            ListingKey found = listingKey(std::move(candidate));
            if (!first || found < *first)
                first = std::move(found);
        }
    if (!first)
        return std::nullopt;
    return joinPath(folder, first->second);
}

} // namespace

std::optional<std::string> findFile(const std::string& folder, const std::string& name)
{
    const std::string exact = joinPath(folder, name);
    if (isPlainFile(exact))
        return exact;
    return findOtherCase(folder, name);
}

FolderLookup::FolderLookup(std::string folder, Listing listing) : folder_(std::move(folder)), listing_(listing)
{
    // Without the folder open every lookup goes by the whole path.
    fd_ = ::open(folder_.empty() ? "." : folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

FolderLookup::~FolderLookup()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FolderLookup::isPlainFileHere(const std::string& name) const
{
    if (fd_ < 0)
        return isPlainFile(joinPath(folder_, name));
    struct stat st {};
    return ::fstatat(fd_, name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

void FolderLookup::listAgain() const
{
    byFoldedName_.clear();
    for (const auto& name : plainFiles(folder_))
        byFoldedName_.try_emplace(foldedName(name), name);
    listed_ = true;
}

std::optional<std::string> FolderLookup::findFile(const std::string& name) const
{
    if (isPlainFileHere(name))
        return joinPath(folder_, name);
    const std::u32string key = foldedName(name);
    const auto inTable = [&]() -> std::optional<std::string> {
        const auto it = byFoldedName_.find(key);
        if (it != byFoldedName_.end() && isPlainFileHere(it->second))
            return joinPath(folder_, it->second);
        return std::nullopt;
    };
    if (listed_) {
        if (auto found = inTable())
            return found;
        if (listing_ == Listing::Once)
            return std::nullopt;
    }
    listAgain(); // first use, or the folder changed since
    return inTable();
}

bool folderExists(const std::string& folder)
{
    struct stat st {};
    return ::stat((folder.empty() ? std::string(".") : folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool matchesPattern(const std::string& name, const std::string& pattern)
{
    return matchesFolded(foldedName(name), foldedName(pattern));
}

std::vector<std::string> listFiles(const std::string& folder, const std::string& pattern, bool withHidden)
{
    const std::u32string folded = foldedName(pattern);
    std::vector<std::string> names;
    for (auto& name : plainFiles(folder, withHidden))
        if (matchesFolded(foldedName(name), folded))
            names.push_back(std::move(name));
    return names;
}

FolderListing::FolderListing(const std::string& folder) : names_(plainFiles(folder))
{
    folded_.reserve(names_.size());
    for (const auto& name : names_)
        folded_.push_back(foldedName(name));
}

std::vector<std::string> FolderListing::matching(const std::string& pattern) const
{
    const std::u32string folded = foldedName(pattern);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (matchesFolded(folded_[i], folded))
            names.push_back(names_[i]);
    return names;
}

} // namespace vendrik
