// Report definitions: the display lines, the cutting into blocks and sections, the messages, and
// what reading a definition file does with damaged or huge files.
#include "reportform/definition.h"
#include "reportform/display_lines.h"
#include "reportform/gwrprt.h"
#include "tests/qstring_printer.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QStringList>

#include <filesystem>

namespace {

using namespace vendrik;
namespace fs = std::filesystem;

// Lines are joined with CR LF between them and none after the last, as a definition stands once
// decoded.
QString crlf(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }

// A block as it stands in a file: marker lines around its lines.
QStringList block(const QString& name, const QStringList& lines)
{
    // block("FILE", {"A.DBF"}) gives the three lines "[INI_FILE]", "A.DBF", "[END_FILE]".
    return QStringList{QStringLiteral("[INI_%1]").arg(name)} + lines + QStringList{QStringLiteral("[END_%1]").arg(name)};
}

// The five section markers stand in the order HR, HP, GP, DP, BR, each followed by a name and a
// code, with "[KEY] : value" entry lines under HR, DP and BR only.
const QStringList kXcom = {
    QStringLiteral("[HR]-Testata    R1"), QStringLiteral("[TITOLO]  : Cantieri"),
    QStringLiteral("[HP]-Pagina     P1"), QStringLiteral("[GP]-Gruppo     G1"),
    QStringLiteral("[DP]-Dettaglio  D1"), QStringLiteral("[CAMPI]   : A;B"),
    QStringLiteral("[BR]-Chiusura   B1"), QStringLiteral("[TOTALE]  : n")};

// Every block of a sound definition; `skip` leaves one out.
QStringList allBlocks(const QString& skip = {})
{
    // Blocks come in this order; DESC's three lines come first, so index 3 of the list is where
    // FILE's block starts, which the cutting test relies on.
    const std::pair<QString, QStringList> blocks[] = {
        {QStringLiteral("DESC"), {QStringLiteral("Descrizione")}},
        {QStringLiteral("FILE"), {QStringLiteral("A.DBF")}},
        {QStringLiteral("SORT"), {QStringLiteral("CODICE")}},
        {QStringLiteral("LOOP"), {QStringLiteral("SCAN")}},
        {QStringLiteral("TABL"), {QStringLiteral("A->B")}},
        {QStringLiteral("XCOM"), kXcom}};
    QStringList lines;
    for (const auto& [name, content] : blocks)
        if (name != skip)
            lines += block(name, content);
    return lines;
}

// Everything a parse stored, as one comparable text.
std::string dump(const ReportDefinition& d)
{
    // Lists are joined with commas, and each section adds "|name/code:" and one "{key=value}" per
    // entry, so any difference in what was stored shows in the compared text.
    QString out = QStringLiteral("desc=%1|file=%2|sort=%3|loop=%4|tabl=%5")
                      .arg(d.description, d.files.join(u','), d.sort, d.loop, d.tables.join(u','));
    for (const ReportSection& s : d.sections) {
        out += QStringLiteral("|%1/%2:").arg(s.name, s.code);
        for (const ReportEntry& e : s.entries)
            out += QStringLiteral("{%1=%2}").arg(e.key, e.value);
    }
    return out.toStdString();
}

TEST(DisplayLinesTest, MemoSplitsPadsWrapsAndExpandsTabs)
{
    // Each case gives the memo, the line width, the tab width, whether long lines wrap and whether
    // empty lines are kept, with the lines expected back.
    const struct {
        const char* text;
        int width;
        int tab;
        bool wrap;
        bool keepEmpty;
        QStringList expected;
    } cases[] = {
        {"abc", 5, 4, false, false, {"abc  "}},
        {"abcdefgh", 5, 4, false, false, {"abcde"}},
        {"abcdefgh", 5, 4, true, false, {"abcde", "fgh  "}},
        {"ab cd ef", 5, 4, true, false, {"ab cd", "ef   "}},
        {"abc defgh", 5, 4, true, false, {"abc  ", "defgh"}},
        {"\tx", 6, 4, false, false, {"    x "}},
        {"a\tb", 8, 4, false, false, {"a   b   "}},
        {"a\tb", 8, 3, false, false, {"a  b    "}},
        {"a\r\n\r\nb", 3, 4, false, false, {"a  ", "b  "}},
        {"a\r\n\r\nb", 3, 4, false, true, {"a  ", "   ", "b  "}},
        {"a\r\n", 2, 4, false, true, {"a ", "  "}}, // the lines "a" and "" joined
        {"   \r\n", 2, 4, false, false, {}},
        {"", 4, 4, false, true, {}},
        {"a\nb\rc", 6, 4, false, false, {"a\nb\rc "}}, // only CR LF divides
    };
    // Each line is padded with blanks to the width and cut at it when not wrapping; when wrapping
    // it breaks at a blank, which is dropped, so "ab cd ef" at width 5 gives "ab cd" and "ef   ".
    // A tab moves to the next multiple of the tab width, so "a\tb" at tab 3 puts b in column 3. A
    // trailing CR LF leaves an empty last line, yet an empty memo gives no lines even when empty
    // ones are kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(memoLines(QString::fromLatin1(c.text), c.width, c.tab, c.wrap, c.keepEmpty), c.expected);
    }
}

TEST(DisplayLinesTest, MemToStrJoinsLinesAndKeepsATrailingSeparator)
{
    const struct {
        const char* memo;
        bool keepEmpty;
        const char* sep;
        const char* expected;
    } cases[] = {
        {"a\r\n\r\nb", false, ", ", "a, b"},
        {"a\r\n\r\nb", true, ", ", "a, , b"},
        {"a\r\n\r\n", false, ",", "a,"}, // lines a and (empty): the comma after a stays
        {"a\r\n\r\n", false, ", ", "a,"},
        {"  a  \r\nb  ", false, "", "ab"},
        {"a  \r\n  b", false, "-", "a-  b"},
        {"a", false, ";", "a"},
        {"", true, ";", ""},
    };
    // Trailing blanks of each line go and leading ones stay, except at the start of the result: "a
    // \r\n  b" with "-" gives "a-  b". With "a\r\n\r\n" the separator still follows "a" though
    // only empty lines come after, and the result's trailing blanks are trimmed, so ", " ends as
    // ",".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        EXPECT_EQ(memoToString(QString::fromLatin1(c.memo), c.keepEmpty, QString::fromLatin1(c.sep)),
                  QString::fromLatin1(c.expected));
    }
    // With the defaults, empty lines go and nothing separates the rest.
    EXPECT_EQ(memoToString(QStringLiteral("a\r\n\r\nb")), QStringLiteral("ab"));
}

// The host's operations on texts given as their lines joined by CR LF: only blanks are blanks.
TEST(DisplayLinesTest, TheHostsTextOperationsDivideAtCrLfAndTrimOnlyBlanks)
{
    const QString CRLF = QStringLiteral("\r\n");
    const auto lines = [&](const QStringList& l) { return l.join(CRLF); };
    const struct {
        const char* what;
        QString memo;
        bool keepEmpty;
        QString sep;
        QString expected;
    } joins[] = {
        {"a, , b, joined by CR LF", lines({"a", "", "b", ""}), false, CRLF, QStringLiteral("a\r\nb\r\n")},
        {"the same keeping empty lines", lines({"a", "", "b", ""}), true, CRLF, QStringLiteral("a\r\n\r\nb\r\n")},
        {"a, (empty), b by comma", lines({"a", "", "b"}), false, QStringLiteral(", "), QStringLiteral("a, b")},
        {"the same keeping empty lines", lines({"a", "", "b"}), true, QStringLiteral(", "), QStringLiteral("a, , b")},
        {"a, (empty): the comma stays", lines({"a", ""}), false, QStringLiteral(", "), QStringLiteral("a,")},
        {"tabs stay", lines({"\ta\t", "b \t "}), false, QStringLiteral("|"), QStringLiteral("\ta\t|b \t")},
        {"a lone CR or LF stays in its line", lines({"a\nb  ", "c\r"}), false, QStringLiteral(","), QStringLiteral("a\nb,c\r")},
        {"a line of blanks is blank", lines({"a", "   ", "b"}), false, QStringLiteral(","), QStringLiteral("a,b")},
        {"blanks around the result go", lines({"  a", "b  "}), false, QStringLiteral(" "), QStringLiteral("a b")},
        {"a line end the separator leaves at the start stays", lines({"", "a"}), true, CRLF, QStringLiteral("\r\na")},
    };
    // Only spaces are trimmed: tabs, a lone CR or LF, and the CR LF a separator leaves at the
    // start of the result all stay.
    for (const auto& c : joins) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GWrprt::MTDMem2Str(c.memo, c.keepEmpty, c.sep), c.expected);
    }
    // The defaults behave as memoToString's do, dropping empty lines and joining with nothing.
    EXPECT_EQ(GWrprt::MTDMem2Str(lines({"a", "", "b", ""})), QStringLiteral("ab"));

    const struct {
        const char* what;
        QString text;
        bool keepEmpty;
        QStringList expected;
    } splits[] = {
        {"a, , b, joined by CR LF", lines({"a", "", "b", ""}), false, {"a  ", "b  "}},
        {"the same keeping empty lines", lines({"a", "", "b", ""}), true, {"a  ", "   ", "b  ", "   "}},
        {"a line of a CR is not blank", lines({"\r", "x"}), false, {"\r  ", "x  "}},
        {"a line of a tab is blank", lines({"\t", "x"}), false, {"x  "}},
        {"a CR LF divides where a lone LF does not", QStringLiteral("a\nb\r\nc"), false, {"a\nb", "c  "}},
    };
    // Every expected line is padded to three columns; a line holding only a tab counts as blank
    // and goes, while one holding only a CR is kept and padded like text.
    for (const auto& c : splits) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GWrprt::MTDmemo(c.text, 3, 2, false, c.keepEmpty), c.expected);
    }
}

// Blocks are checked in the order DESC, FILE, SORT, LOOP, TABL, XCOM, and the first bad one ends
// the parse while what earlier blocks stored is kept, so "DESC only" fails at FILE with the
// description already set. An end marker standing before its start marker counts as missing, as
// does XCOM once only "[END_XCOM]" is removed.
TEST(DefinitionParseTest, EachMissingOrMisplacedBlockHasItsMessageAndEndsTheParse)
{
    const QStringList descOnly = block(QStringLiteral("DESC"), {QStringLiteral("D")});
    const struct {
        const char* what;
        QString text;
        const char* message;
        bool descKept;
        bool filesKept;
    } cases[] = {
        {"empty file", QString(), "Errore nel blocco [DESC]", false, false},
        {"no block at all", QStringLiteral("testo qualunque\r\n"), "Errore nel blocco [DESC]", false, false},
        {"no DESC", crlf(allBlocks(QStringLiteral("DESC"))), "Errore nel blocco [DESC]", false, false},
        {"DESC end before start", QStringLiteral("[END_DESC]\r\nD\r\n[INI_DESC]\r\n"), "Errore nel blocco [DESC]", false, false},
        {"DESC only", crlf(descOnly), "Errore nel blocco [FILE]", true, false},
        {"no FILE", crlf(allBlocks(QStringLiteral("FILE"))), "Errore nel blocco [FILE]", true, false},
        {"no SORT", crlf(allBlocks(QStringLiteral("SORT"))), "Errore nel blocco [SORT]", true, true},
        {"no LOOP", crlf(allBlocks(QStringLiteral("LOOP"))), "Errore nel blocco [LOOP]", true, true},
        {"no TABL", crlf(allBlocks(QStringLiteral("TABL"))), "Errore nel blocco [TABL]", true, true},
        {"no XCOM", crlf(allBlocks(QStringLiteral("XCOM"))), "Errore nel blocco [XCOM]", true, true},
        {"XCOM end missing", crlf(allBlocks()).remove(QStringLiteral("[END_XCOM]")), "Errore nel blocco [XCOM]", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh definition per case, so the kept fields checked below come from this parse
        // alone.
        ReportDefinition d;
        const ParseOutcome outcome = parseDefinition(c.text, d);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, QString::fromLatin1(c.message));
        EXPECT_EQ(!d.description.isEmpty(), c.descKept);
        EXPECT_EQ(!d.files.isEmpty(), c.filesKept);
        // Nothing after the failing block is looked at.
        EXPECT_TRUE(d.section(SectionId::HR).name.isEmpty());
    }
}

TEST(DefinitionParseTest, ASoundDefinitionFillsEveryField)
{
    ReportDefinition d;
    const ParseOutcome outcome = parseDefinition(crlf(allBlocks()), d);
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.message.isEmpty());
    // Names and codes are split from the marker lines; HP and GP store no entries since no entry
    // lines follow them.
    EXPECT_EQ(dump(d), "desc=Descrizione|file=A.DBF|sort=CODICE|loop=SCAN|tabl=A->B"
                       "|Testata/R1:{[TITOLO]=Cantieri}|Pagina/P1:|Gruppo/G1:|Dettaglio/D1:{[CAMPI]=A;B}"
                       "|Chiusura/B1:{[TOTALE]=n}");
}

TEST(DefinitionParseTest, BlocksMayStandInAnyOrder)
{
    const QStringList lines = allBlocks();
    // XCOM first, then the others as in the block table; text outside the blocks is ignored.
    const QStringList xcomFirst = block(QStringLiteral("XCOM"), kXcom) + QStringList{QStringLiteral("fuori")}
                                  + allBlocks(QStringLiteral("XCOM"));
    ReportDefinition inOrder, reordered;
    EXPECT_TRUE(parseDefinition(crlf(lines), inOrder).ok);
    EXPECT_TRUE(parseDefinition(crlf(xcomFirst), reordered).ok);
    // Markers are searched for wherever they stand, so the reordered text stores exactly what the
    // ordered one does.
    EXPECT_EQ(dump(reordered), dump(inOrder));
}

TEST(DefinitionParseTest, BlockContentsAreCutAsTheMarkersSay)
{
    const QString longLine(300, u'x');
    const struct {
        const char* what;
        QString fileBlock; // the text from "[INI_FILE]" to "[END_FILE]"
        QStringList files;
    } cases[] = {
        {"indented and blank lines", crlf(block(QStringLiteral("FILE"), {QStringLiteral("   A.DBF  "), {}, QStringLiteral("\tB.DBF"), QStringLiteral("   ")})),
         {QStringLiteral("A.DBF"), QStringLiteral("B.DBF")}},
        {"a 300-column line keeps 250", crlf(block(QStringLiteral("FILE"), {longLine})), {QString(250, u'x')}},
        {"the cut counts the indent", crlf(block(QStringLiteral("FILE"), {QStringLiteral("     ") + longLine})), {QString(245, u'x')}},
        {"one empty line", crlf(block(QStringLiteral("FILE"), {QString()})), {}},
        {"end marker on the next line", QStringLiteral("[INI_FILE]\r\n[END_FILE]"), {}},
        {"end marker right after", QStringLiteral("[INI_FILE][END_FILE]"), {}},
        {"text on the marker line", QStringLiteral("[INI_FILE]xyA.DBF\r\n[END_FILE]"), {QStringLiteral("A.DBF")}},
    };
    // Lines are trimmed and blank ones dropped, but the cut to 250 characters comes before the
    // trim: five blanks and 300 x's keep 250 characters, of which trimming leaves 245 x's. The two
    // characters after "[INI_FILE]" are passed over, as its CR LF usually is, so "xyA.DBF" yields
    // "A.DBF".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = allBlocks(QStringLiteral("FILE"));
        // The whole FILE block, one string carrying its own CR LFs, goes right after DESC's three
        // lines, where allBlocks would have put it.
        lines.insert(3, c.fileBlock);
        ReportDefinition d;
        EXPECT_TRUE(parseDefinition(crlf(lines), d).ok);
        EXPECT_EQ(d.files, c.files);
    }
}

TEST(DefinitionParseTest, SortIsTrimmedWhileLoopAndDescriptionStayExact)
{
    QStringList lines = allBlocks(QStringLiteral("SORT"));
    // Removes LOOP's "SCAN" line, the one after its start marker, so the inserted text is all the
    // loop holds.
    lines.removeAt(lines.indexOf(QStringLiteral("[INI_LOOP]")) + 1);
    // The inserted element carries its own CR LFs and a trailing one, so once joined the loop text
    // runs up to the line end before "[END_LOOP]" and is stored without any trimming.
    lines.insert(lines.indexOf(QStringLiteral("[END_LOOP]")), QStringLiteral("  DO WHILE .T.\r\n\tSKIP  \r\n"));
    // SORT is appended after XCOM; its place in the file does not matter.
    lines += block(QStringLiteral("SORT"), {QStringLiteral("  COMUNE +"), QStringLiteral("  CODICE  ")});
    ReportDefinition d;
    ASSERT_TRUE(parseDefinition(crlf(lines), d).ok);
    // SORT is trimmed only at its two ends, so the blanks before CODICE stay.
    EXPECT_EQ(d.sort, QStringLiteral("COMUNE +\r\n  CODICE"));
    EXPECT_EQ(d.loop, QStringLiteral("  DO WHILE .T.\r\n\tSKIP  \r\n"));
    EXPECT_EQ(d.description, QStringLiteral("Descrizione"));
}

TEST(DefinitionParseTest, SectionsTakeNameCodeAndEntriesFromTheirLines)
{
    const struct {
        const char* what;
        QStringList hr; // the HR section's lines, its marker line first
        const char* expected;
    } cases[] = {
        {"eleven characters share the tenth", {QStringLiteral("[HR]-ABCDEFGHIJK")}, "ABCDEFGHIJ/JK:"},
        {"short name, no code", {QStringLiteral("[HR]-Nome")}, "Nome/:"},
        {"leading blanks stay, trailing go", {QStringLiteral("[HR]-  Nome    XY   ")}, "  Nome/XY:"},
        {"one character names nothing", {QStringLiteral("[HR]-X"), QStringLiteral("[K]       : v")}, "/:"},
        {"nothing after the marker", {QStringLiteral("[HR]-"), QStringLiteral("[K]       : v")}, "/:"},
        {"entries", {QStringLiteral("[HR]-Testata    R1"), QStringLiteral("   [KEY]     : valore  "), QStringLiteral("nota ignorata"),
                     QStringLiteral("[LONGKEY12345]xyz"), QStringLiteral("[K]")},
         "Testata/R1:{[KEY]=valore}{[LONGKEY12=5]xyz}{[K]=}"},
    };
    // The name is the ten characters after "[HR]-" with right-hand blanks trimmed, and the code
    // starts at the tenth of them, trimmed: "  Nome    XY   " gives "  Nome" and "XY". A marker
    // line with one character or none after "[HR]-" leaves the section unnamed and its entries
    // unread.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList xcom = c.hr;
        // kXcom.mid(2) drops HR's marker and TITOLO lines, so the case's lines take HR's place
        // before the unchanged HP to BR.
        xcom += kXcom.mid(2);
        // Entry lines are trimmed first; a key is the first ten characters, trimmed, and the value
        // runs from the thirteenth on, trimmed, so "[LONGKEY12345]xyz" gives "[LONGKEY12" and
        // "5]xyz". A line such as "nota ignorata" adds nothing.
        QStringList lines = allBlocks(QStringLiteral("XCOM")) + block(QStringLiteral("XCOM"), xcom);
        ReportDefinition d;
        EXPECT_TRUE(parseDefinition(crlf(lines), d).ok);
        const ReportSection& hr = d.section(SectionId::HR);
        QString got = hr.name + u'/' + hr.code + u':';
        for (const ReportEntry& e : hr.entries)
            got += QStringLiteral("{%1=%2}").arg(e.key, e.value);
        EXPECT_EQ(got.toStdString(), c.expected);
        // BR is named in every case, so a damaged HR leaves the later sections alone.
        EXPECT_EQ(d.section(SectionId::BR).name, QStringLiteral("Chiusura"));
    }
}

TEST(DefinitionParseTest, AMissingSectionNamesTheFirstSectionItEmpties)
{
    const struct {
        const char* removed;
        const char* message;
        const char* sections; // which of HR HP GP DP BR still have a name
    } cases[] = {
        {"[HR]-", "Errore nel blocco [XCOM-HR]", "-PGDB"},
        // HP ends where GP begins: without GP it has no end.
        {"[GP]-", "Errore nel blocco [XCOM-HP]", "R--DB"},
        {"[BR]-", "Errore nel blocco [XCOM-DP]", "RPG--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        QString text = crlf(allBlocks());
        // "[XX]-" is no section marker, so the section it replaced is not found.
        text.replace(QString::fromLatin1(c.removed), QStringLiteral("[XX]-"));
        ReportDefinition d;
        const ParseOutcome outcome = parseDefinition(text, d);
        EXPECT_FALSE(outcome.ok);
        // The message names the section that comes out empty, not always the one whose marker is
        // gone: removing BR fails at DP, and the sections before keep their names.
        EXPECT_EQ(outcome.message, QString::fromLatin1(c.message));
        std::string named;
        for (int i = 0; i < kSectionCount; ++i)
            named += d.sections[i].name.isEmpty() ? '-' : "RPGDB"[i];
        EXPECT_EQ(named, c.sections);
    }
}

TEST(DefinitionParseTest, SectionMarkersWithoutRoomBetweenThemGiveEmptySections)
{
    QStringList lines = allBlocks(QStringLiteral("XCOM"));
    lines += block(QStringLiteral("XCOM"), {QStringLiteral("[HR]-[HP]-Pagina  P1"), QStringLiteral("[GP]-G"),
                                            QStringLiteral("[DP]-D"), QStringLiteral("[BR]-B")});
    ReportDefinition d;
    // Markers standing back to back leave HR with no text, and that is no error, unlike a missing
    // marker.
    EXPECT_TRUE(parseDefinition(crlf(lines), d).ok);
    EXPECT_TRUE(d.section(SectionId::HR).name.isEmpty());
    EXPECT_EQ(d.section(SectionId::HP).name, QStringLiteral("Pagina  P1"));
}

TEST(DefinitionDecodeTest, BytesAreWindows1252AndEveryLineEndBecomesCrLf)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("Citt\xe0 \x80 \x93x\x94"), QStringLiteral("Città € “x”")},
        {QByteArray("\x81\x8d\x8f\x90\x9d"), QString(5, QChar(0xFFFD))},
        {QByteArray("a\rb"), QStringLiteral("a\r\nb")},
        {QByteArray("a\nb"), QStringLiteral("a\r\nb")},
        {QByteArray("a\r\nb"), QStringLiteral("a\r\nb")},
        {QByteArray("\r\r\n\n"), QStringLiteral("\r\n\r\n\r\n")},
        {QByteArray("a\0b", 3), QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
    };
    // Bytes map through Windows-1252, 0x80 to the euro sign and 0x93 and 0x94 to curly quotes, and
    // the five bytes that code page leaves undefined each become U+FFFD. A lone CR and a lone LF
    // each become CR LF, so "\r\r\n\n" gives three line ends; a NUL byte is kept as a character.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(decodeDefinition(c.bytes), c.text);
    }
}

TEST(DefinitionDecodeTest, DefinitionsWithCrOnlyOrLfOnlyLineEndsLoadAlike)
{
    // The definition is ASCII only, so it converts to bytes one for one, with CR LF line ends
    // throughout.
    const QByteArray windows = crlf(allBlocks()).toLatin1();
    ReportDefinition expected;
    ASSERT_TRUE(parseDefinition(decodeDefinition(windows), expected).ok);
    for (const char* end : {"\r", "\n"}) {
        SCOPED_TRACE(end[0] == '\r' ? "CR" : "LF");
        QByteArray other = windows;
        // Every CR LF becomes the single end character, so only the line ends differ from the
        // first file.
        other.replace("\r\n", end);
        ReportDefinition d;
        EXPECT_TRUE(parseDefinition(decodeDefinition(other), d).ok);
        EXPECT_EQ(dump(d), dump(expected));
    }
}

TEST(DefinitionDecodeTest, BinaryBytesGiveTheFirstBlockMessage)
{
    QByteArray bytes;
    // The multiplier is odd, so every 256 consecutive values of i give each byte value once, and
    // the 4096 bytes hold every value sixteen times.
    for (int i = 0; i < 4096; ++i)
        bytes.append(static_cast<char>((i * 7919) % 256));
    ReportDefinition d;
    const ParseOutcome outcome = parseDefinition(decodeDefinition(bytes), d);
    // Whatever the bytes decode to, the parse ends at the first block; only the message is
    // checked.
    EXPECT_EQ(outcome.message, QStringLiteral("Errore nel blocco [DESC]"));
}

TEST(SampleDefinitionsTest, EachSampleGivesTheOutcomeItShows)
{
    const struct {
        const char* file;
        const char* message; // empty: loads
    } cases[] = {
        {"CANTIERI.TXT", ""},
        {"IMPRESE.TXT", ""},
        {"VERIFICHE.TXT", "Errore nel blocco [SORT]"},
        // Without its GP marker, HP has no end either.
        {"SCHEDE.TXT", "Errore nel blocco [XCOM-HP]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // SAMPLE_REPORTS_DIR is joined to "/" as adjacent string literals. Reading succeeds for
        // every sample; only parsing fails for some.
        const DefinitionText read = readDefinition(QStringLiteral(SAMPLE_REPORTS_DIR "/") + QString::fromLatin1(c.file));
        ASSERT_TRUE(read.ok);
        ReportDefinition d;
        EXPECT_EQ(parseDefinition(read.text, d).message, QString::fromLatin1(c.message));
        // DESC is parsed first, so even the samples that fail later keep a description.
        EXPECT_FALSE(d.description.isEmpty());
    }
    ReportDefinition imprese;
    parseDefinition(readDefinition(QStringLiteral(SAMPLE_REPORTS_DIR "/IMPRESE.TXT")).text, imprese);
    EXPECT_EQ(imprese.files, (QStringList{QStringLiteral("IMPRESE.DBF"), QStringLiteral("ADDETTI.DBF")}));
    EXPECT_TRUE(imprese.description.contains(QStringLiteral("Qualità")));
    EXPECT_TRUE(imprese.section(SectionId::GP).entries.isEmpty());
    // QList::value(0) gives an empty entry instead of failing when HP has no entries.
    EXPECT_EQ(imprese.section(SectionId::HP).entries.value(0).value, QStringLiteral("Ragione sociale;Città;Addetti"));
}

class DefinitionFileTest : public testsupport::TempDirTest {};

TEST_F(DefinitionFileTest, FilesAreReadWithinTheLimitAndOthersRefusedByName)
{
    const QString folder = QString::fromStdString(dir_.string());
    testsupport::writeFile(dir_ / "OK.TXT", crlf(allBlocks()).toStdString());
    const DefinitionText read = readDefinition(folder + QStringLiteral("/OK.TXT"));
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.text, crlf(allBlocks()));

    // A file of exactly the limit is read; one byte more is refused, as is a sparse 100 MB one.
    const struct {
        const char* name;
        std::uintmax_t size;
        bool ok;
    } cases[] = {{"LIMIT.TXT", kMaxDefinitionBytes, true},
                 {"OVER.TXT", kMaxDefinitionBytes + 1, false},
                 {"HUGE.TXT", std::uintmax_t(100) * 1024 * 1024, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(dir_ / c.name, "");
        // resize_file extends the empty file with zero bytes, which the file system may keep
        // sparse, so the 100 MB case takes little real disk space.
        fs::resize_file(dir_ / c.name, c.size);
        const QString path = folder + u'/' + QString::fromLatin1(c.name);
        const DefinitionText big = readDefinition(path);
        EXPECT_EQ(big.ok, c.ok);
        if (c.ok)
            EXPECT_EQ(big.text.size(), qsizetype(c.size));
        else
            EXPECT_EQ(big.message, QStringLiteral("Definizione troppo grande (oltre 1 MB): ") + path);
    }

    const QString missing = folder + QStringLiteral("/NONE.TXT");
    // A file that cannot be opened gets the message with its path and no cause.
    EXPECT_EQ(readDefinition(missing).message, QStringLiteral("Impossibile leggere ") + missing);
}

TEST_F(DefinitionFileTest, WhatIsNotARegularFileIsRefusedWithoutWaiting)
{
    const QString folder = QString::fromStdString(dir_.string());
    // mkfifo returns 0 on success; reading a FIFO waits until a writer appears, so the refusal
    // must come from the file's type rather than from reading it.
    ASSERT_EQ(::mkfifo((dir_ / "CODA.TXT").c_str(), 0600), 0);
    // The link is followed: its path leads to a device, reported with the same cause as the FIFO.
    fs::create_symlink("/dev/zero", dir_ / "ZERO.TXT");
    fs::create_directory(dir_ / "CARTELLA.TXT");
    const struct {
        const char* name;
        const char* cause;
    } cases[] = {
        {"CODA.TXT", "Il percorso non indica un file ma una FIFO, un dispositivo o un socket"},
        {"ZERO.TXT", "Il percorso non indica un file ma una FIFO, un dispositivo o un socket"},
        {"CARTELLA.TXT", "Il percorso indica una cartella"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + u'/' + QString::fromLatin1(c.name);
        const DefinitionText read = readDefinition(path);
        EXPECT_FALSE(read.ok);
        // The cause follows the path in parentheses, unlike the plain message for a file that does
        // not exist.
        EXPECT_EQ(read.message, QStringLiteral("Impossibile leggere %1 (%2)").arg(path, QString::fromUtf8(c.cause)));
    }
}

} // namespace
