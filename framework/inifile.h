#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace framework {

// The settings file, read and written as the Windows profile functions do: sections and keys
// found without regard to case, other sections and keys left as they are, every write applied
// to the file at once.
class INIFILE {
public:
    // Far above any real settings file (a few hundred bytes): a larger one is refused unread.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

    // `name` gets ".INI" when it has no point. Without a folder the file is in the current one,
    // made absolute here: the path stays fixed whatever becomes of the current folder later.
    explicit INIFILE(const std::string& name, const std::string& folder = "");

    // The whole value (surrounding blanks and one pair of quotes removed), "" when absent.
    // Throws std::runtime_error (Italian text naming the file) when the file is there but cannot
    // be read: a FIFO, a device, a folder, more than kMaxBytes.
    std::string GETSTRING(const std::string& section, const std::string& key) const;
    // The value's leading decimal digits, 0 when absent or not a number.
    long GETNUMBER(const std::string& section, const std::string& key) const;
    // Writes the value at once, atomically; throws std::runtime_error (Italian text naming the
    // file) when the file cannot be read or written, or the value cannot be held, leaving the
    // file as it was: a file that could not be read is never written over.
    INIFILE& WRITESTRING(const std::string& section, const std::string& key, const std::string& value);

    // A value is one line of the file: it cannot hold a line break.
    static bool canHold(const std::string& value);

    const std::string& path() const { return path_; }

private:
    // The file's lines, none when it does not exist.
    std::vector<std::string> readLines() const;

    std::string path_;
};

} // namespace framework
