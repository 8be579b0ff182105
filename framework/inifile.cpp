/*
 * Reads and rewrites a settings file of bracketed sections and key=value lines. Every call rereads
 * the whole file through readLines, which splits it into lines. Lookups walk those lines, tracking
 * the current section. A write edits the list with setValue and replaces the file atomically with
 * CRLF line ends. The constructor fixes the file's path once, reusing an existing file whose name
 * differs only in case.
 */
#include "framework/inifile.h"

#include "runtime/atomic_write.h"
#include "runtime/ascii_case.h"
#include "runtime/file_lookup.h"
#include "runtime/file_read.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <stdexcept>
#include <vector>

namespace framework {

namespace {

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    // Spaces, tabs and CRs are stripped at both ends, so "  a b " followed by a CR gives "a b"; a
    // line of blanks gives an empty string.
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool sameText(const std::string& a, const std::string& b) { return vendrik::equalsIgnoringAsciiCase(a, b); }

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    // A final newline adds no empty line, and empty text gives no lines. A CR before each newline
    // is dropped, so a, CR, LF, b gives the lines "a" and "b".
    for (std::size_t start = 0; start < text.size();) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The folder the process runs in, absolute; empty when the system cannot tell.
std::string currentFolder()
{
    std::vector<char> buffer(PATH_MAX);
    return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

// "[name]" gives name; other lines give nothing.
bool sectionName(const std::string& line, std::string& name)
{
    const std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    const auto close = t.find(']');
    if (close == std::string::npos)
        return false;
    // Text after the first closing bracket is ignored, so "[ A ] x" gives "A".
    name = trim(t.substr(1, close - 1));
    return true;
}

bool keyLine(const std::string& line, std::string& key, std::string& value)
{
    const auto eq = line.find('=');
    // A line starting with a semicolon is a comment even when it holds an equals sign.
    if (eq == std::string::npos || trim(line).rfind(';', 0) == 0)
        return false;
    key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    return true;
}

// Sets the key's line in its section, adding the key after the section's last line, or the
// section at the end, when missing.
void setValue(std::vector<std::string>& lines, const std::string& section, const std::string& key,
              const std::string& value)
{
    bool inSection = false;
    std::size_t sectionEnd = std::string::npos; // where a missing key is inserted
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string name, k, v;
        if (sectionName(lines[i], name)) {
            // A section header after the wanted section ends the search.
            if (inSection)
                break;
            inSection = sameText(name, section);
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection) {
            if (keyLine(lines[i], k, v) && sameText(k, key)) {
                lines[i] = k + "=" + value;
                return;
            }
            // Blank lines do not move sectionEnd, so a new key goes right after the section's last
            // entry and before any blank lines: with "[A]", "x=1", "", "[B]" and key y, it lands
            // at index 2.
            if (!trim(lines[i]).empty())
                sectionEnd = i + 1;
        }
    }
    if (sectionEnd != std::string::npos) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), key + "=" + value);
        return;
    }
    // A blank line separates a new section from earlier text.
    if (!lines.empty() && !trim(lines.back()).empty())
        lines.push_back("");
    lines.push_back("[" + section + "]");
    lines.push_back(key + "=" + value);
}

} // namespace

INIFILE::INIFILE(const std::string& name, const std::string& folder)
{
    std::string file = name;
    if (file.find('.') == std::string::npos)
        file += ".INI";
    // A current folder the system cannot name (it was removed) leaves the name relative: it
    // then resolves to nothing, and nothing is written anywhere else.
    const std::string dir = folder.empty() ? vendrik::joinPath(currentFolder(), "") : folder;
    // An existing file of the same name in other letters is the one meant.
    const auto slash = dir.find_last_of('/');
    // file is appended to dir directly; parent is dir cut at its last slash, the folder that
    // findFile searches.
    const std::string parent = slash == std::string::npos ? dir : dir.substr(0, slash);
    const auto found = vendrik::findFile(parent, file);
    path_ = found ? *found : dir + file;
}

bool INIFILE::canHold(const std::string& value) { return value.find_first_of("\r\n") == std::string::npos; }

std::vector<std::string> INIFILE::readLines() const
{
    const vendrik::FileRead read = vendrik::readRegularFile(path_, kMaxBytes);
    if (read.fault == vendrik::ReadFault::Missing)
        return {};
    if (read.fault != vendrik::ReadFault::None) {
        // Only a file that is too large gets the limit added to its cause.
        const std::string cause = read.fault == vendrik::ReadFault::TooLarge ? read.cause + " (1 MB)" : read.cause;
        throw std::runtime_error("Impossibile leggere il file delle impostazioni (" + cause + "): \"" + path_ + "\"");
    }
    return splitLines(read.bytes);
}

std::string INIFILE::GETSTRING(const std::string& section, const std::string& key) const
{
    bool inSection = false;
    for (const auto& line : readLines()) {
        std::string name, k, v;
        if (sectionName(line, name)) {
            inSection = sameText(name, section);
        } else if (inSection && keyLine(line, k, v) && sameText(k, key)) {
            // One matching pair of quotes is removed, so "abc" written with double quotes gives
            // abc; a value that opens with one kind of quote and closes with the other stays as it
            // is.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

long INIFILE::GETNUMBER(const std::string& section, const std::string& key) const
{
    const std::string text = GETSTRING(section, key);
    long value = 0;
    // Digits are read up to the first non-digit, so "12ab" gives 12 and "-5" gives 0.
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        if (value > 100000000)
            break; // far beyond any setting; stops an overflow
        value = value * 10 + (c - '0');
    }
    return value;
}

INIFILE& INIFILE::WRITESTRING(const std::string& section, const std::string& key, const std::string& value)
{
    if (!canHold(value))
        throw std::runtime_error("Impossibile salvare il file delle impostazioni (il valore di " + key
                                 + " contiene un a capo): \"" + path_ + "\"");
    // Reading first means a file that cannot be read throws here, before anything is written.
    std::vector<std::string> lines = readLines();
    setValue(lines, section, key, value);
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    const vendrik::WriteResult written = vendrik::writeFileAtomically(path_, text);
    if (written.outcome != vendrik::WriteOutcome::Written)
        throw std::runtime_error(written.message);
    return *this;
}

} // namespace framework
