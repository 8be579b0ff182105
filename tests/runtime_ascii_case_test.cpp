// The one ASCII case fold that the library and the program share.
#include "runtime/ascii_case.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// Under a Turkish locale std::tolower makes 'I' a dotless i; the fold must not follow it.
class AsciiCaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"tr_TR.ISO-8859-9", "tr_TR.UTF-8", "tr_TR"})
            if (std::setlocale(LC_ALL, name)) {
                turkish_ = true;
                break;
            }
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

    std::string saved_;
    bool turkish_ = false;
};

TEST_F(AsciiCaseTest, FoldsAsciiLettersOnlyWhateverTheLocale)
{
    if (turkish_) // the locale in force is one that would spoil a fold through the C library
        EXPECT_NE(std::tolower('I'), 'i');
    else
        std::cout << "[ INFO     ] no Turkish locale installed; the fold runs under \""
                  << std::setlocale(LC_ALL, nullptr) << "\"\n";

    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool upper = b >= 'A' && b <= 'Z';
        const bool lower = b >= 'a' && b <= 'z';
        EXPECT_EQ(vendrik::asciiLower(c), upper ? static_cast<char>(b + 32) : c) << b;
        EXPECT_EQ(vendrik::asciiUpper(c), lower ? static_cast<char>(b - 32) : c) << b;
    }
    EXPECT_EQ(vendrik::asciiLower("WORD/Document.XML"), "word/document.xml");
    EXPECT_EQ(vendrik::asciiLower("ÀÉ\xDD\xFDI"), "ÀÉ\xDD\xFDi"); // UTF-8 and Latin-5 bytes stay
}

TEST_F(AsciiCaseTest, ComparesIgnoringOnlyTheCaseOfAsciiLetters)
{
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"UTF-8", "utf-8", true},
        {"Impostazioni", "IMPOSTAZIONI", true},
        {"", "", true},
        {"I", "\xFD", false},       // the dotless i of Latin-5 is no i
        {"i", "\xDD", false},       // nor is the dotted capital I
        {"UTF\r8", "UTF-8", false}, // differ only in the bit that is case for letters
        {"[", "{", false},
        {"@", "`", false},
        {"città", "CITTÀ", false},  // beyond ASCII, case is not this fold's business
        {"città", "CITTà", true},
        {"abc", "abcd", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vendrik::equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
        EXPECT_EQ(vendrik::equalsIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " ~ " << c.a;
    }
}

} // namespace
