#pragma once

#include <string>
#include <string_view>

namespace vendrik {

// Letter case of the ASCII letters only, whatever the locale: names in packages, settings and
// help files are compared as their formats define them, and under a Turkish locale std::tolower
// would make 'I' a dotless i. Every other byte, UTF-8 included, stays as it is.
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string asciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

// Equal but for the case of ASCII letters ("UTF\r8" is not "UTF-8", though the two differ
// only in a bit that is case for letters).
constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

} // namespace vendrik
