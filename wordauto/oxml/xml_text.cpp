/*
 * Turns stored part text into UTF-8 that XML readers accept, and explains why a character
 * reference is refused. convertUtf16Part decodes a part that starts with a UTF-16 byte order mark,
 * and declareUtf8 then rewrites its declared encoding. utf8PartText calls it only when the first
 * byte could begin such a mark. allowedReferenceLength is the quick test for a reference, and
 * referenceFault runs only after that test refuses one, to build the message. invalidPart turns
 * any fault into a file error naming the part.
 */
#include "wordauto/oxml/xml_text.h"

#include "wordauto/word_error.h"

#include <cstdint>
#include <cstring>

namespace wordauto::detail {

namespace {

// The code point is shown in decimal, e.g. 11 for a vertical tab.
std::string forbidden(std::uint32_t c)
{
    return "carattere di codice " + std::to_string(c) + " non ammesso";
}

// Writes 1 to 4 bytes by range, e.g. 0xE9 gives 0xC3 0xA9; callers pass at most 0x10FFFF.
void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::optional<std::string> referenceFault(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (allowedReferenceLength(p, p + text.size()) > 0)
        return std::nullopt;
    constexpr std::size_t kLongest = 12; // "&#x0010FFFF;" and the like, as named in messages
    // The semicolon is sought only in the first 14 bytes, so a long run after '&' is reported as
    // no reference at all.
    const auto semi = text.substr(0, kLongest + 2).find(';');
    if (semi == std::string_view::npos)
        return std::string("carattere & non seguito da un riferimento");
    const std::string_view name = text.substr(1, semi - 1);
    // Anything not starting with '#', a lone "#" included, reads as a named entity, e.g. "&nbsp;"
    // is an undefined entity.
    if (name.size() < 2 || name[0] != '#')
        return "entità non definita &" + xmlSafeText(name) + ";";
    // A number: a character XML forbids, or no number at all.
    const bool hex = name[1] == 'x';
    std::uint32_t cp = 0;
    const std::string_view digits = name.substr(hex ? 2 : 1);
    // Catches "&#x;" and "&#12a;"; as in allowedReferenceLength, only a lowercase 'x' marks hex.
    if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string_view::npos)
        return std::string("riferimento a un carattere non valido");
    for (const char d : digits) {
        // Stopping once past 0x10FFFF keeps the 32-bit value from overflowing on long digit runs.
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
        if (cp > 0x10FFFF)
            return std::string("riferimento a un carattere non valido");
    }
    // The number is well formed, so isXmlChar refused it, e.g. "&#0;" or "&#xFFFE;".
    return forbidden(cp);
}

namespace {

// Names UTF-8 as the encoding in the XML declaration at the start of text, if it names one.
void declareUtf8(std::string& text)
{
    // Only a declaration at the very start counts.
    if (text.compare(0, 5, "<?xml") != 0)
        return;
    const auto end = text.find("?>");
    const auto attr = text.find("encoding", 5);
    if (end == std::string::npos || attr == std::string::npos || attr > end)
        return;
    const auto open = text.find_first_of("\"'", attr);
    if (open == std::string::npos || open > end)
        return;
    const auto close = text.find(text[open], open + 1);
    if (close == std::string::npos || close > end)
        return;
    // Only the quoted value is replaced, e.g. encoding="UTF-16" becomes encoding="UTF-8", keeping
    // the quote kind.
    text.replace(open + 1, close - open - 1, "UTF-8");
}

} // namespace

void convertUtf16Part(std::string& text, const std::string& partName, const std::string& displayPath)
{
    if (text.size() < 2)
        return;
    const auto b0 = static_cast<unsigned char>(text[0]);
    const auto b1 = static_cast<unsigned char>(text[1]);
    const bool little = b0 == 0xFF && b1 == 0xFE;
    // Without either byte order mark the text stays as it is.
    if (!little && !(b0 == 0xFE && b1 == 0xFF))
        return;
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(text[i + 1]);
        return static_cast<std::uint32_t>(little ? a | (b << 8) : (a << 8) | b);
    };
    // An odd byte count cannot be whole units; invalidPart never returns.
    if (text.size() % 2 != 0)
        invalidPart("testo UTF-16 troncato", partName, displayPath);
    std::string out;
    out.reserve(text.size());
    // Starting at 2 skips the byte order mark, so it is not carried into the UTF-8.
    for (std::size_t i = 2; i < text.size(); i += 2) {
        std::uint32_t cp = unit(i);
        // A high surrogate joins a following low one, e.g. D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600; i + 3 < size makes sure the second unit is whole.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < text.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A surrogate left unpaired here cannot be encoded and is refused.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            invalidPart("testo UTF-16 non valido", partName, displayPath);
        appendUtf8(out, cp);
    }
    declareUtf8(out);
    text = std::move(out);
}

bool isXmlChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

std::string_view utf8PartText(const std::string& xml, std::string& converted, const std::string& partName,
                              const std::string& displayPath)
{
    // Only the first byte is tested; convertUtf16Part checks the full mark and leaves the copy
    // unchanged when there is none.
    if (xml.size() < 2 || (xml[0] != '\xFF' && xml[0] != '\xFE'))
        return xml;
    converted = xml;
    convertUtf16Part(converted, partName, displayPath);
    return converted;
}

std::size_t allowedReferenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char* q = p + 1;
    if (q < end && *q == '#') {
        ++q;
        const bool hex = q < end && *q == 'x';
        if (hex)
            ++q;
        std::uint32_t cp = 0;
        const unsigned char* digits = q;
        for (; q < end; ++q) {
            const unsigned char c = *q;
            std::uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
                digit = (c | 0x20) - 'a' + 10;
            else
                break;
            cp = cp * (hex ? 16 : 10) + digit;
            if (cp > 0x10FFFF)
                return 0;
        }
        // Refused without digits, without a closing ';', or for a character XML forbids; "&#65;"
        // passes with length 5.
        if (q == digits || q == end || *q != ';' || !isXmlChar(cp))
            return 0;
        return static_cast<std::size_t>(q + 1 - p);
    }
    const auto rest = static_cast<std::size_t>(end - q);
    // The five names are matched case-sensitively and must end with ';'.
    for (const std::string_view entity : {"lt;", "gt;", "amp;", "apos;", "quot;"})
        if (rest >= entity.size() && std::memcmp(q, entity.data(), entity.size()) == 0)
            return 1 + entity.size();
    return 0;
}

void invalidPart(const std::string& cause, const std::string& partName,
                              const std::string& displayPath)
{
    throwFileError("Il documento è danneggiato (XML non valido in " + partName + ": " + cause + ")",
                   displayPath);
}

std::string xmlSafeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp;
        const std::size_t len = decodeUtf8(p + i, text.size() - i, cp);
        // A byte that does not decode becomes U+FFFD and the scan moves on by a single byte, so
        // the next valid sequence is kept.
        if (len == 0) {
            appendUtf8(out, 0xFFFD);
            ++i;
            continue;
        }
        // Allowed characters are copied as their own bytes; forbidden ones below 0x20 are dropped,
        // others replaced.
        if (isXmlChar(cp))
            out.append(text.substr(i, len));
        else if (cp >= 0x20)
            appendUtf8(out, 0xFFFD);
        i += len;
    }
    return out;
}

} // namespace wordauto::detail
