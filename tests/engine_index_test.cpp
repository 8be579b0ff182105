// Reading the list index from a real document, the built-in catalogue, and the rules for the
// one Word instance.
#include "data/docbuilder/docbuilder.h"
#include "data/generator/root_parts.h"
#include "engine/engine.h"
#include "tests/fixture_docs.h"
#include "tests/recording_frame.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;
namespace db = docbuilder;

namespace {

// Each row holds number, title, kind, mandatory mark, symbol and parent, in that order. The three
// T symbols go to aSectionIndex and the three L symbols go to aListIndex. The all-blank row is
// skipped because its number is empty. The " S" mark and the ROOT parent of a list are both
// accepted.
const std::vector<Cells> kValidIndex = {
    {"1.00.00", "SICUREZZA PREVENTIVA", "", "", "T10000", "ROOT"},
    {"1.01.00", "Impresa", "", "", "T10100", "T10000"},
    {"1.01.01", "Documenti dell'impresa", "A1", "S", "L10101", "T10100"},
    {"", "", "", "", "", ""},
    {"1.01.02", "Idoneità tecnico professionale", "B1", "", "L10102", "T10100"},
    {"2.00.00", "SICUREZZA GENERALE", "", "", "T20000", "ROOT"},
    {"2.00.01", "Rischi naturali", "C1", " S", "L20001", "ROOT"},
};

// Runs each test in a temporary root directory. Teardown quits any Word still running, so a failed
// assertion does not leave an instance for the next test.
class IndexTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The engine looks for the index file under cRootDir, so every path() written here is
        // where MTDLOAD1 searches.
        state.cRootDir = dir_.string();
    }
    void TearDown() override
    {
        // Quits only when a handle is held and its Word still runs; tests that already quit or
        // dropped it skip this.
        if (engine.oWord && engine.oWord->IsRunning())
            engine.oWord->Quit(0);
        TempDirTest::TearDown();
    }
    ProgramState state;
    RecordingFrame frame;
    // Declared after state and frame because the engine is built from them, and members are
    // initialised in declaration order.
    Engine engine{state, frame};
};

TEST_F(IndexTest, AValidIndexFillsBothArraysInOrderAndKeepsItsWordHidden)
{
    // The upper-case file name is written on purpose, while the other tests use mixed case.
    writeIndex(path("_INDICE_LISTE.DOC"), kValidIndex); // names match whatever their case
    ASSERT_TRUE(engine.MTDLOAD1());
    ASSERT_EQ(state.aSectionIndex.size(), 3u);
    ASSERT_EQ(state.aListIndex.size(), 3u);
    EXPECT_EQ(state.aSectionIndex[1].symbol, "T10100");
    EXPECT_EQ(state.aSectionIndex[1].parent, "T10000");
    const auto& l = state.aListIndex;
    EXPECT_EQ(l[0].number, "1.01.01");
    EXPECT_EQ(l[0].title, "Documenti dell'impresa");
    EXPECT_EQ(l[0].kind, "A1");
    EXPECT_TRUE(l[0].mandatory);
    EXPECT_FALSE(l[1].mandatory);
    EXPECT_TRUE(l[2].mandatory); // a blank typed before the S is removed
    EXPECT_EQ(l[2].parent, "ROOT");
    // A successful load shows no message box.
    EXPECT_TRUE(frame.boxes.empty());
    ASSERT_TRUE(engine.oWord);
    EXPECT_FALSE(engine.oWord->Visible());
    EXPECT_EQ(engine.oWord->Documents().Count(), 1); // the index stays open
    // Exactly one progress window is opened. It reports a single text, has its cancel button
    // hidden, moves forward only, ends at 100 and is closed.
    ASSERT_EQ(frame.progress.size(), 1u);
    const auto& p = *frame.progress[0];
    EXPECT_EQ(p.caption, "Quarvello");
    EXPECT_TRUE(p.cancelHidden);
    EXPECT_EQ(p.texts, std::vector<std::string>{"Caricamento dati... Attendere..."});
    EXPECT_EQ(p.positions.back(), 100);
    EXPECT_TRUE(std::is_sorted(p.positions.begin(), p.positions.end()));
    EXPECT_TRUE(p.closed);
}

TEST_F(IndexTest, EachValidationFailureNamesItsColumnAndTheWordRow)
{
    struct Case {
        const char* what;
        Cells bad;
        const char* message;
    };
    // writeIndex puts a header row first, so the two valid rows are Word rows 2 and 3 and the bad
    // one is row 4. The second case reports [Tipo] rather than [Simbolo Padre], so kind is checked
    // before parent. A parent must be a T symbol or ROOT, so L10100 fails.
    const Case cases[] = {
        {"empty title and symbol", {"1.01.03", "", "A1", "", "", "T10100"}, "Errore nell'indice liste [Titolo] riga: 4"},
        {"list without kind, no parent", {"1.01.03", "Lista", "", "", "L10103", ""}, "Errore nell'indice liste [Tipo] riga: 4"},
        {"symbol of another letter", {"1.01.03", "Lista", "A1", "", "X10103", "T10100"}, "Errore nell'indice liste [Simbolo] riga: 4"},
        {"lower-case symbol", {"1.01.03", "Lista", "A1", "", "l10103", "T10100"}, "Errore nell'indice liste [Simbolo] riga: 4"},
        {"empty parent", {"1.01.03", "Lista", "A1", "", "L10103", ""}, "Errore nell'indice liste [Simbolo Padre] riga: 4"},
        {"parent of another letter", {"1.01.03", "Lista", "A1", "", "L10103", "L10100"}, "Errore nell'indice liste [Simbolo Padre] riga: 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Row 4 is bad; row 5 would be bad too, but only the first is reported.
        writeIndex(path("_Indice_Liste.doc"),
                   {kValidIndex[0], kValidIndex[1], c.bad, {"9.99.99", "", "", "", "", ""}});
        // Boxes are cleared on each pass so that the count of one belongs to this case only.
        frame.boxes.clear();
        EXPECT_FALSE(engine.MTDLOAD1());
        ASSERT_EQ(frame.boxes.size(), 1u);
        EXPECT_TRUE(frame.boxes[0].errorBox);
        EXPECT_EQ(frame.boxes[0].text, c.message);
        // The rows before the bad one stay; the Word started for the load was quit.
        EXPECT_EQ(state.aSectionIndex.size(), 2u);
        EXPECT_FALSE(engine.oWord);
        EXPECT_FALSE(wordauto::DOC_Application::WindowExists());
    }
}

TEST_F(IndexTest, ASectionWithoutKindIsValid)
{
    // The parent "Root" is in mixed case and is still accepted, and a section needs no kind.
    writeIndex(path("_Indice_Liste.doc"), {{"1.00.00", "Sezione", "", "", "T10000", "Root"}});
    EXPECT_TRUE(engine.MTDLOAD1());
    EXPECT_EQ(state.aSectionIndex.size(), 1u);
}

TEST_F(IndexTest, AHeaderOnlyIndexOrOneOfBlankNumbersLoadsEmpty)
{
    // The first shape has no data rows. In the second, a row with an empty number is skipped even
    // if it has a title, and so is a number of one blank, because cleaning drops leading blanks.
    for (const auto& rows : {std::vector<Cells>{}, std::vector<Cells>{{"", "x", "", "", "", ""}, {" ", "", "", "", "", ""}}}) {
        writeIndex(path("_Indice_Liste.doc"), rows);
        // Pre-filled so the test proves a load replaces the earlier contents instead of appending
        // to them.
        state.aSectionIndex = {IndexRow{}};
        EXPECT_TRUE(engine.MTDLOAD1());
        EXPECT_TRUE(state.aSectionIndex.empty());
        EXPECT_TRUE(state.aListIndex.empty());
        EXPECT_TRUE(frame.boxes.empty());
        // Quits Word between passes so each load starts without a held instance.
        engine.FNZCLOSEALL();
    }
}

TEST_F(IndexTest, TheMandatoryCellMustHoldExactlyS)
{
    // cleanCell drops leading blanks only, so " S" becomes "S". A trailing blank, lower case or
    // extra letters fail the exact compare with "S".
    const std::pair<const char*, bool> cases[] = {{"S", true}, {" S", true}, {"s", false},
                                                  {"Si", false}, {"S ", false}, {"", false}};
    for (const auto& [cell, mandatory] : cases) {
        SCOPED_TRACE(std::string("'") + cell + "'");
        writeIndex(path("_Indice_Liste.doc"), {{"1.01.01", "Lista", "A1", cell, "L10101", "ROOT"}});
        ASSERT_TRUE(engine.MTDLOAD1());
        ASSERT_EQ(state.aListIndex.size(), 1u);
        EXPECT_EQ(state.aListIndex[0].mandatory, mandatory);
        engine.FNZCLOSEALL();
    }
}

TEST_F(IndexTest, ABlankAfterTheNumberStaysInTheNumber)
{
    // The trailing blank survives because cleaning strips only leading blanks and trailing control
    // characters.
    writeIndex(path("_Indice_Liste.doc"), {{"1.01.01 ", "Lista", "A1", "", "L10101", "ROOT"}});
    ASSERT_TRUE(engine.MTDLOAD1());
    EXPECT_EQ(state.aListIndex[0].number, "1.01.01 ");
}

TEST_F(IndexTest, AMissingIndexIsReportedAndStartsNoWord)
{
    // No index file is written for this test.
    EXPECT_FALSE(engine.MTDLOAD1());
    ASSERT_EQ(frame.boxes.size(), 1u);
    // The box shows the full path, a CR LF pair, then the message. The file is checked before Word
    // is started or a progress window opened.
    EXPECT_EQ(frame.boxes[0].text, path("_Indice_Liste.doc") + "\r\nIl file indice liste non esiste");
    EXPECT_EQ(frame.boxes[0].caption, "Corvalta");
    EXPECT_EQ(frame.boxes[0].type, mb::Stop);
    EXPECT_FALSE(engine.oWord);
    EXPECT_FALSE(wordauto::DOC_Application::WindowExists());
    EXPECT_TRUE(frame.progress.empty());
}

TEST_F(IndexTest, ARunningWordIsQuitAndTheUserWarnedBeforeANewHiddenOne)
{
    writeIndex(path("_Indice_Liste.doc"), kValidIndex);
    // A Word is started before the load. held keeps its handle so the test can check afterwards
    // that it was quit.
    engine.obtainWord();
    wordauto::DOC_Application held = *engine.oWord;
    ASSERT_TRUE(wordauto::DOC_Application::WindowExists());
    // The load still succeeds, but only after warning the user, quitting the running Word and
    // starting a new hidden one.
    ASSERT_TRUE(engine.MTDLOAD1());
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0].text, "Chiudere Word prima di proseguire");
    EXPECT_EQ(frame.boxes[0].type, mb::Exclamation);
    EXPECT_FALSE(held.IsRunning());
    ASSERT_TRUE(engine.oWord);
    EXPECT_FALSE(*engine.oWord == held);
    EXPECT_FALSE(engine.oWord->Visible());
}

TEST_F(IndexTest, TheCatalogueHasItsThirtyTwoSections)
{
    // Pre-filled to show that MTDLOAD0 empties the list index while it installs the built-in
    // sections.
    state.aListIndex = {IndexRow{}};
    engine.MTDLOAD0();
    EXPECT_TRUE(state.aListIndex.empty());
    ASSERT_EQ(state.aSectionIndex.size(), 32u);
    const auto& s = state.aSectionIndex;
    EXPECT_EQ(s[0].number, "1.00.00");
    EXPECT_EQ(s[0].symbol, "T10000");
    EXPECT_EQ(s[0].parent, "ROOT");
    EXPECT_EQ(s[24].number, "4.10.00");
    EXPECT_EQ(s[24].symbol, "T41000");
    EXPECT_EQ(s[24].parent, "T40000");
    EXPECT_EQ(s[26].number, "5.02.00"); // there is no 5.01.00
    EXPECT_EQ(s[31].title, "Attrezzature");
    for (const auto& row : s) {
        EXPECT_TRUE(row.kind.empty());
        EXPECT_FALSE(row.mandatory);
    }
}

// The sample index is written from the catalogue: read back, its sections past the header are
// the rows the catalogue installs, symbols and parents included.
TEST_F(IndexTest, TheSampleIndexHoldsTheCatalogueAfterItsHeaderSection)
{
    db::write(sample::indexDocument(), path("_Indice_Liste.doc"));
    ASSERT_TRUE(engine.MTDLOAD1());
    // A copy is taken because MTDLOAD0 overwrites aSectionIndex on the next line.
    const std::vector<IndexRow> read = state.aSectionIndex;
    engine.MTDLOAD0();
    const auto text = [](const IndexRow& r) {
        return r.number + "|" + r.title + "|" + r.kind + "|" + r.symbol + "|" + r.parent;
    };
    // The read index has one extra row, the 0.00.00 header section, ahead of the catalogue rows.
    ASSERT_EQ(read.size(), state.aSectionIndex.size() + 1);
    EXPECT_EQ(text(read[0]), "0.00.00|DATI GENERALI||T00000|ROOT");
    for (std::size_t i = 0; i < state.aSectionIndex.size(); ++i)
        EXPECT_EQ(text(read[i + 1]), text(state.aSectionIndex[i]));
}

TEST_F(IndexTest, CleaningDropsOnlyTrailingControlCharacters)
{
    // Only the trailing run of control characters goes. The \x01 inside the string stays, while
    // the final \x1f is dropped.
    EXPECT_EQ(NOCONTROL("abc\r\x07"), "abc");
    EXPECT_EQ(NOCONTROL("a\x01" "b\x1f"), "a\x01" "b");
    EXPECT_EQ(NOCONTROL("\r\x07"), "");
    // Leading blanks go and trailing controls go, but the blank just before the controls stays,
    // giving "S ".
    EXPECT_EQ(cleanCell("  S \r\x07"), "S ");
    EXPECT_EQ(percentDown(655, 655), 100);
    // 50000 * 100 = 5,000,000 is beyond 16 bits; 5,000,000 / 65535 is 76.29, rounded down to 76.
    EXPECT_EQ(percentDown(50000, 65535), 76); // no 16-bit overflow
}

// Uses no temporary directory, only the engine's Word handling. Teardown quits whatever Word is
// still held.
class WordInstanceTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (engine.oWord && engine.oWord->IsRunning())
            engine.oWord->Quit(0);
    }
    ProgramState state;
    RecordingFrame frame;
    Engine engine{state, frame};
};

TEST_F(WordInstanceTest, TheObtainRuleStartsOnceAndReusesWhileAWindowExists)
{
    bool created = false;
    // On the first call the created flag is true. On the second call a Word window already exists,
    // so the same instance is reused and the flag is false.
    auto& first = engine.obtainWord(&created);
    EXPECT_TRUE(created);
    wordauto::DOC_Application kept = first;
    engine.obtainWord(&created);
    EXPECT_FALSE(created);
    EXPECT_TRUE(*engine.oWord == kept);
}

TEST_F(WordInstanceTest, CloseAllQuitsTheHeldWordAndClearsTheOpenFlag)
{
    // The flag is set by hand to show that FNZCLOSEALL clears it even when no Word is held.
    engine.lDocsOpen = true;
    engine.FNZCLOSEALL(); // no Word: only the flag changes
    EXPECT_FALSE(engine.lDocsOpen);
    EXPECT_FALSE(engine.oWord);

    engine.obtainWord();
    wordauto::DOC_Application held = *engine.oWord;
    engine.lDocsOpen = true;
    engine.FNZCLOSEALL();
    EXPECT_FALSE(held.IsRunning());
    EXPECT_FALSE(engine.oWord);
    EXPECT_FALSE(engine.lDocsOpen);
}

TEST_F(WordInstanceTest, AfterCloseAllAUsersOwnWordIsNotReused)
{
    wordauto::DOC_Application users; // stands for a Word the user started
    engine.FNZCLOSEALL();
    bool created = false;
    // After FNZCLOSEALL, obtainWord starts its own instance instead of attaching to the one the
    // user opened.
    engine.obtainWord(&created);
    EXPECT_TRUE(created);
    EXPECT_FALSE(*engine.oWord == users);
    // The user's instance is quit here because the fixture's teardown only quits the engine's own.
    users.Quit();
}

TEST_F(WordInstanceTest, ClosingTheMainWindowQuitsTheHeldWordOnly)
{
    // Returns true both with nothing held and with a held Word. In the second case it quits that
    // Word and drops the handle.
    EXPECT_TRUE(engine.quitWordOnClose()); // nothing held, nothing sent
    engine.obtainWord();
    wordauto::DOC_Application held = *engine.oWord;
    EXPECT_TRUE(engine.quitWordOnClose());
    EXPECT_FALSE(held.IsRunning());
    EXPECT_FALSE(engine.oWord);
}

} // namespace
