// The one UTF-8 decoder that the library and the program share.
#include "runtime/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// One expected decode. The case name is shown by SCOPED_TRACE when a check fails.
struct DecodeCase {
    const char* what;
    std::string_view bytes;
    std::size_t length; // 0: not well-formed
    std::uint32_t cp = 0;
};

using namespace std::string_view_literals;

// Malformed entries give only three fields, so cp keeps its default of 0 and is never checked for
// them.
const DecodeCase kDecodeCases[] = {
    {"ASCII", "A"sv, 1, 0x41},
    {"NUL", "\0"sv, 1, 0},
    {"ASCII before a stray byte", "A\x80"sv, 1, 0x41},
    {"two bytes", "\xC3\xA0"sv, 2, 0xE0},
    {"lowest of two bytes", "\xC2\x80"sv, 2, 0x80},
    {"three bytes", "\xE2\x82\xAC"sv, 3, 0x20AC},
    {"lowest of three bytes", "\xE0\xA0\x80"sv, 3, 0x800},
    {"just below the surrogates", "\xED\x9F\xBF"sv, 3, 0xD7FF},
    {"just above the surrogates", "\xEE\x80\x80"sv, 3, 0xE000},
    {"a non-character is still UTF-8", "\xEF\xBF\xBF"sv, 3, 0xFFFF},
    {"four bytes", "\xF0\x9F\x98\x80"sv, 4, 0x1F600},
    {"lowest of four bytes", "\xF0\x90\x80\x80"sv, 4, 0x10000},
    {"the last code point", "\xF4\x8F\xBF\xBF"sv, 4, 0x10FFFF},
    {"only the first character", "\xC3\xA0" "B"sv, 2, 0xE0},
    {"overlong NUL", "\xC0\x80"sv, 0},
    {"overlong slash", "\xC0\xAF"sv, 0},
    {"overlong of two bytes", "\xC1\xBF"sv, 0},
    {"overlong of three bytes", "\xE0\x9F\xBF"sv, 0},
    {"overlong of four bytes", "\xF0\x8F\xBF\xBF"sv, 0},
    {"first surrogate", "\xED\xA0\x80"sv, 0},
    {"last surrogate", "\xED\xBF\xBF"sv, 0},
    {"just beyond U+10FFFF", "\xF4\x90\x80\x80"sv, 0},
    {"lead byte beyond U+10FFFF", "\xF5\x80\x80\x80"sv, 0},
    {"five-byte form", "\xF8\x88\x80\x80\x80"sv, 0},
    {"byte FF", "\xFF"sv, 0},
    {"stray continuation", "\x80"sv, 0},
    {"stray last continuation", "\xBF"sv, 0},
    {"two bytes cut short", "\xC3"sv, 0},
    {"three bytes cut short", "\xE2\x82"sv, 0},
    {"four bytes cut short", "\xF0\x9F\x98"sv, 0},
    {"no continuation after the lead", "\xC3\x28"sv, 0},
    {"no continuation in third place", "\xE2\x82\x28"sv, 0},
    {"no continuation in fourth place", "\xF0\x9F\x98\x28"sv, 0},
};

TEST(Utf8DecoderTest, YieldsTheCharacterOfAWellFormedSequenceAndNothingElse)
{
    for (const auto& c : kDecodeCases) {
        SCOPED_TRACE(c.what);
        // A buffer of exactly these bytes, so that a read past them is caught by the sanitizer.
        const std::vector<unsigned char> bytes(c.bytes.begin(), c.bytes.end());
        // Filled beforehand with a value no well-formed case expects. A decoder that returns a
        // length without storing the code point therefore fails.
        std::uint32_t cp = 0xDEADBEEF;
        const std::size_t length = vendrik::decodeUtf8(bytes.data(), bytes.size(), cp);
        EXPECT_EQ(length, c.length);
        // cp is checked only for well-formed input. What it holds after a failed decode is not
        // tested.
        if (c.length > 0) {
            EXPECT_EQ(cp, c.cp);
        }
    }
}

TEST(Utf8DecoderTest, ReadsNoFurtherThanItIsAllowed)
{
    // The sequence is whole in memory but not within n: it is cut short.
    const unsigned char euro[] = {0xE2, 0x82, 0xAC};
    // Left uninitialised, since only the returned length is checked below.
    std::uint32_t cp;
    // With n of 1 and of 2 the result is 0, even though the remaining bytes are in memory. Only n
    // of 3 yields 3.
    for (std::size_t n = 1; n < 3; ++n)
        EXPECT_EQ(vendrik::decodeUtf8(euro, n, cp), 0u) << n;
    EXPECT_EQ(vendrik::decodeUtf8(euro, 3, cp), 3u);
}

} // namespace
