#pragma once

#include <cstddef>
#include <cstdint>

namespace vendrik {

// Length of the well-formed UTF-8 sequence at p (of at most n bytes, n > 0) and its code point,
// or 0 when the bytes there are not one: a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate or a code point beyond U+10FFFF. The bounds of the second byte
// rule out the last three, so no code point needs checking afterwards.
// Inline: document text is decoded character by character on every open.
inline std::size_t decodeUtf8(const unsigned char* p, std::size_t n, std::uint32_t& cp)
{
    const unsigned char c = p[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t len;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
        if (c == 0xE0)
            lo = 0xA0; // below: overlong
        else if (c == 0xED)
            hi = 0x9F; // above: surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
        if (c == 0xF0)
            lo = 0x90; // below: overlong
        else if (c == 0xF4)
            hi = 0x8F; // above: beyond U+10FFFF
    } else {
        return 0;
    }
    if (n < len || p[1] < lo || p[1] > hi)
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if (i > 1 && (p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return len;
}

} // namespace vendrik
