// The dossier on screen, headless: the load of a dossier folder into the tree, the header and
// notes boxes, and the faces and detail rows read back from the result documents.
#include "data/docbuilder/docbuilder.h"
#include "engine/engine.h"
#include "tests/fixture_docs.h"
#include "tests/recording_frame.h"
#include "tests/scrambled_listing.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

using namespace engine;
using namespace testsupport;
namespace db = docbuilder;

namespace {

// Builds a section row of the index with no kind, its own tree symbol and the symbol of its parent
// section.
IndexRow section(const std::string& number, const std::string& symbol, const std::string& parent)
{
    return {number, "Sezione " + number, "", false, symbol, parent};
}
// Builds a list row. The symbol comes from listItemName, and the parent comes from the first four
// characters of the number plus ".00", so "1.01.01" hangs under "T10100", the section 1.01.00.
IndexRow list(const std::string& number, const std::string& kind = "B1")
{
    const std::string symbol = listItemName(number);
    return {number, "Lista " + number, kind, false, symbol, "T" + withoutPoints(number.substr(0, 4) + ".00")};
}

class DossierTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The dossier folder is built from cRootDir and cDossierDir. The missing-folder case
        // expects it at the root plus "/DATI" plus the dossier name.
        state.cRootDir = dir_.string();
        state.cDossierDir = "/Cantiere Nord";
        // The frame's dossier box must hold the same text, because a blank box stops FNZLOAD, as a
        // later test shows.
        frame.dossierBox = state.cDossierDir;
        folder = state.dossierFolder();
        std::filesystem::create_directories(folder);
        state.aSectionIndex = {section("1.00.00", "T10000", "ROOT"), section("1.01.00", "T10100", "T10000"),
                               section("2.00.00", "T20000", "ROOT"), section("1.10.00", "T11000", "T10000")};
        // Four lists: two under 1.01.00, one of kind C1 and one of kind A1, which is the header
        // list 0.00.01 (it appears as L00001).
        state.aListIndex = {list("1.01.01"), list("1.01.02"), list("2.00.01", "C1"), list("0.00.01", "A1")};
        // These two lists are given their parents by hand: 2.00.01 goes to the top section T20000
        // and 0.00.01 goes to ROOT.
        state.aListIndex[2].parent = "T20000";
        state.aListIndex[3].parent = "ROOT";
    }
    void TearDown() override
    {
        // Quits the application object if a test left it running, so no instance outlives the
        // test.
        if (engine.oWord && engine.oWord->IsRunning())
            engine.oWord->Quit(0);
        TempDirTest::TearDown();
    }
    // Returns the path of a named file inside the dossier folder.
    std::string in(const std::string& name) const { return folder + "/" + name; }
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> out;
        for (const auto& b : frame.boxes)
            out.push_back(b.text);
        return out;
    }
    // Writes the header list 0.00.01.DOC as a paragraph of text fields. The later tests read f001
    // into box 1, f004 into box 2, f003 into box 3, f006 into box 4, f005 into box 5 and note1
    // into the notes. Padded values check trimming, and leaving out f006 covers a missing field.
    void writeHeader(bool withDate = true)
    {
        db::Document d;
        std::vector<db::Inline> fields = {db::TextField{"f001", " Edil Rossi S.r.l. "},
                                          db::TextField{"f002", "non letto"},
                                          db::TextField{"f003", "Ristrutturazione"},
                                          db::TextField{"f004", "Via Roma 1"},
                                          db::TextField{"f005", "Ing. Bianchi"},
                                          db::TextField{"note1", "  Sopralluogo con pioggia  "}};
        if (withDate)
            fields.push_back(db::TextField{"f006", "05.03.10"});
        d.body = {db::para(fields)};
        db::write(d, in("0.00.01.DOC"));
    }

    ProgramState state;
    RecordingFrame frame;
    Engine engine{state, frame};
    std::string folder;
};

TEST_F(DossierTest, KnownListsHangUnderTheirSectionsAndUnknownOnesAreReportedOneByOne)
{
    writeHeader();
    // The mix holds known numbers with either case of extension, unknown numbers, malformed names
    // of the right length, a name one character too long and a text file. Only names of the right
    // length that are missing from the index get a box.
    for (const char* f : {"1.01.02.doc", "1.01.01.DOC", "9.99.01.DOC", "9.99.02.DOC", "2.00.01.DOC",
                          "1.AB.CD.DOC", "note.txt", "1.01.03x.DOC", "1.0à.01.doc"})
        writeNotesList(in(f), "");
    // A folder named like a list document must produce neither a tree item nor a box.
    std::filesystem::create_directory(in("1.02.00.DOC")); // a folder is not a document
    engine.FNZLOAD();

    auto texts = boxTexts();
    std::sort(texts.begin(), texts.end()); // the order within one digit is the listing's
    // "?" takes one character, so "1.0à.01" is a number as long as any other.
    EXPECT_EQ(texts, (std::vector<std::string>{"La lista 1.0à.01 non esiste nel file indice",
                                               "La lista 1.AB.CD non esiste nel file indice",
                                               "La lista 9.99.01 non esiste nel file indice",
                                               "La lista 9.99.02 non esiste nel file indice"}));
    // Every report is a question box with the program's caption.
    for (const auto& b : frame.boxes) {
        EXPECT_EQ(b.caption, "Corvalta");
        EXPECT_EQ(b.type, mb::Question);
    }
    std::vector<std::string> lists = state.aDossierLists;
    // The header list comes first in aDossierLists. The rest follow the listing's order, hence the
    // sort.
    EXPECT_EQ(lists.front(), "0.00.01");
    std::sort(lists.begin(), lists.end());
    EXPECT_EQ(lists, (std::vector<std::string>{"0.00.01", "1.01.01", "1.01.02", "2.00.01"}));
    // Top sections sorted by value (1.10.00 stays under 1.00.00, after 1.01.00 as added).
    EXPECT_EQ(frame.childrenOf("ROOT"), (std::vector<std::string>{"L00001", "T10000", "T20000"}));
    EXPECT_EQ(frame.childrenOf("T10000"), (std::vector<std::string>{"T10100", "T11000"}));
    // Section items are bold with state image 0, and list items are plain with image 1 and their
    // number as value.
    const auto sectionItem = frame.treeItem("T10100");
    ASSERT_TRUE(sectionItem);
    EXPECT_TRUE(sectionItem->bold);
    EXPECT_EQ(sectionItem->stateImage, 0);
    EXPECT_EQ(sectionItem->caption, "1.01.00 - Sezione 1.01.00");
    const auto listItem = frame.treeItem("L10101");
    ASSERT_TRUE(listItem);
    EXPECT_FALSE(listItem->bold);
    EXPECT_EQ(listItem->stateImage, 1);
    EXPECT_EQ(listItem->value, "1.01.01");
    // The header value is shown trimmed of its surrounding spaces.
    EXPECT_EQ(frame.header[1], "Edil Rossi S.r.l.");
    // The suspend and resume calls on the frame balance out, and the tree is expanded exactly
    // once.
    EXPECT_EQ(frame.suspendDepth, 0);
    EXPECT_EQ(frame.expands, 1);
    // A single progress dialog is used: its cancel button is hidden, it ends at 100 and it is
    // closed.
    ASSERT_EQ(frame.progress.size(), 1u);
    EXPECT_TRUE(frame.progress[0]->cancelHidden);
    EXPECT_EQ(frame.progress[0]->positions.back(), 100);
    EXPECT_TRUE(frame.progress[0]->closed);
    // A hidden Word without documents stays for the next task.
    ASSERT_TRUE(engine.oWord);
    EXPECT_EQ(engine.oWord->Documents().Count(), 0);
    EXPECT_FALSE(engine.oWord->Visible());
}

TEST_F(DossierTest, AListNumberedTwiceInTheIndexHangsAsItsFirstRowSays)
{
    // A second index row for 1.01.01 with another title and parent. The first row must decide both
    // the caption and the place in the tree, which leaves T20000 without children.
    IndexRow later = list("1.01.01");
    later.title = "Seconda riga";
    later.parent = "T20000";
    state.aListIndex.push_back(later);
    writeHeader();
    writeNotesList(in("1.01.01.DOC"), "");
    engine.FNZLOAD();
    const auto item = frame.treeItem("L10101");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->caption, "1.01.01 - Lista 1.01.01");
    EXPECT_EQ(frame.childrenOf("T10100"), std::vector<std::string>{"L10101"});
    EXPECT_EQ(frame.childrenOf("T20000"), std::vector<std::string>{});
}

TEST_F(DossierTest, TheBarMovesAsIfEachUnknownNumberLeftTheArrayWhereItStood)
{
    state.aListIndex.push_back(list("5.00.01"));
    state.aListIndex.back().parent = "T20000";
    // One file per first digit, so the listing's order is the digits' order: known, unknown,
    // unknown, known.
    for (const char* f : {"1.01.01.DOC", "3.99.01.DOC", "4.99.01.DOC", "5.00.01.DOC"})
        writeNotesList(in(f), "");
    engine.FNZLOAD();
    EXPECT_EQ(state.aDossierLists, (std::vector<std::string>{"1.01.01", "5.00.01"}));
    ASSERT_EQ(frame.progress.size(), 1u);
    // 1 of 4, 2 of 4, then 2 of 3 and 2 of 2 as the array shrinks.
    EXPECT_EQ(frame.progress[0]->positions, (std::vector<int>{0, 25, 50, 66, 100}));
}

// With no files at all, FNZLOAD still lays out every section from the index, reports the missing
// header list once (named with ".doc") and leaves all five header boxes empty.
TEST_F(DossierTest, AnEmptyDossierShowsEverySectionAndAsksForTheHeader)
{
    engine.FNZLOAD();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{
                              "La lista 0.00.01.doc non esiste\r\nImpossibile visualizzare i dati della verifica"});
    EXPECT_TRUE(state.aDossierLists.empty());
    EXPECT_EQ(frame.treeOutline(), "T10000\n  T10100\n  T11000\nT20000\n");
    for (int box = 1; box <= 5; ++box)
        EXPECT_EQ(frame.header[box], "");
}

TEST_F(DossierTest, WithoutAFolderNothingLoadsAndNoWordStarts)
{
    struct Case {
        std::string box;
        std::string dossier;
        std::string message;
    };
    // The two ways a load stops early are an empty or blank dossier box, and a dossier folder that
    // does not exist.
    const Case cases[] = {
        {"", "/Cantiere Nord", "Selezionare una cartella fascicolo"},
        {"   ", "/Cantiere Nord", "Selezionare una cartella fascicolo"},
        {"/Manca", "/Manca", dir_.string() + "/DATI/Manca\r\nLa cartella non esiste"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        writeNotesList(in("1.01.01.DOC"), "");
        // The frame is replaced for each case so boxes, tree and progress start empty.
        // aDossierLists is preset so that its clearing can be observed.
        frame = RecordingFrame{};
        frame.header[1] = "prima";
        frame.dossierBox = c.box;
        state.cDossierDir = c.dossier;
        state.aDossierLists = {"1.01.01"};
        engine.FNZLOAD();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(state.aDossierLists.empty());
        EXPECT_EQ(frame.treeOutline(), "");
        EXPECT_EQ(frame.header[1], "prima"); // the header is not touched
        EXPECT_TRUE(frame.progress.empty());
        // WindowExists looks for any application window, so this also checks that nothing earlier
        // in the loop started one.
        EXPECT_FALSE(wordauto::DOC_Application::WindowExists());
    }
}

TEST_F(DossierTest, TheHeaderFillsTheBoxesAndTheNotesOnlyWhenShown)
{
    // The date is written only when notes are shown, so the false pass covers both a missing f006
    // and hidden notes, and the true pass covers both being present.
    for (bool notes : {false, true}) {
        SCOPED_TRACE(notes);
        writeHeader(/*withDate=*/notes);
        state.lShowNotes = notes;
        engine.FNZLOAD();
        EXPECT_EQ(frame.header[1], "Edil Rossi S.r.l.");
        EXPECT_EQ(frame.header[2], "Via Roma 1");
        EXPECT_EQ(frame.header[3], "Ristrutturazione");
        EXPECT_EQ(frame.header[4], notes ? "05.03.10" : ""); // f006 missing: the date stays empty
        EXPECT_EQ(frame.header[5], "Ing. Bianchi");
        EXPECT_EQ(frame.notes, notes ? "Sopralluogo con pioggia" : "");
    }
}

// MTDLOAD3 shows the notes of the selected tree item. A section or no selection gives a prompt. A
// list gives its trimmed note1 field and a text-only progress. When lDocsOpen is set and the list
// is open, the unsaved value in that open copy wins. A missing file gives an error box.
TEST_F(DossierTest, NotesComeFromTheFileOrFromTheCopyBeingEdited)
{
    writeNotesList(in("1.01.01.DOC"), " Manca il parapetto ");
    state.aDossierLists = {"1.01.01"};
    frame.treeAddItem("ROOT", TreeItem{"L10101", "1.01.01 - Lista", "1.01.01", false, 1});
    frame.treeAddItem("ROOT", TreeItem{"T10000", "1.00.00 - Sezione", "1.00.00", true, 0});

    frame.selected = "T10000";
    engine.MTDLOAD3();
    frame.selected = "";
    engine.MTDLOAD3();
    EXPECT_EQ(boxTexts(), std::vector<std::string>(2, "Selezionare una lista"));

    frame.selected = "L10101";
    engine.MTDLOAD3();
    EXPECT_EQ(frame.notes, "Manca il parapetto");
    ASSERT_EQ(frame.progress.size(), 1u);
    EXPECT_TRUE(frame.progress[0]->barHidden);
    EXPECT_TRUE(frame.progress[0]->cancelHidden);
    EXPECT_EQ(frame.progress[0]->texts, std::vector<std::string>{"Caricamento note lista... Attendere..."});
    EXPECT_EQ(engine.oWord->Documents().Count(), 0); // what it opened, it closed

    // The user has the list open and changed its notes without saving.
    engine.lDocsOpen = true;
    // Opened here as the user's own copy, and closed by hand at the end of the test.
    auto editing = engine.oWord->Documents().Open(in("1.01.01.DOC"), false, false);
    editing.FormFields().Item("note1").Result("Parapetto montato");
    engine.oWord->Documents().Add(in("1.01.01.DOC")); // another document is active meanwhile
    engine.MTDLOAD3();
    EXPECT_EQ(frame.notes, "Parapetto montato");
    EXPECT_EQ(engine.oWord->Documents().Count(), 2); // the user's copy stays open

    // The file is checked before any open copy is consulted, so deleting it gives the error even
    // though the edited copy is still open.
    std::filesystem::remove(in("1.01.01.DOC"));
    engine.MTDLOAD3();
    EXPECT_EQ(boxTexts().back(), "La lista 1.01.01 non esiste\r\nImpossibile visualizzare le note");
    editing.Close(0);
}

// Adds the three list files and both result tables. In _Stato_Liste the number must match exactly
// while the state is read leniently: "3 " counts as 3, "1.01.02 " matches nothing and leaves its
// face at 1, and a later line for 2.00.01 overrides an earlier one. In _Rapporto_Fascicolo a
// second header row starting with "Lista" is dropped.
class ResultsTest : public DossierTest {
protected:
    void SetUp() override
    {
        DossierTest::SetUp();
        for (const char* f : {"1.01.01.DOC", "1.01.02.DOC", "2.00.01.DOC"})
            writeNotesList(in(f), "");
        writeTableDocument(in("_Stato_Liste.doc"), {{"Lista", "Stato"},
                                             {"1.01.01", "3 "},
                                             {"9.99.99", "2"},   // not in the index
                                             {"1.01.02 ", "2"},  // blank after the number
                                             {"2.00.01", "4"},
                                             {"2.00.01", "2"},   // a later line wins
                                             {"", "4"}});
        writeTableDocument(in("_Rapporto_Fascicolo.doc"), {{"Lista", "Rif.", "Messaggio", "Stato"},
                                                    {"Lista", "", "", ""},
                                                    {"1.01.01", "t2-013", "Campo descrizione compilato", "3"},
                                                    {"1.01.02", "T1-001", "Manca spunta", "x"},
                                                    {"2.00.01", "T1-002", "PSC/POS manca spunta", "2"},
                                                    {"1.01.01", "L1", "Lista vuota - da compilare", "1"}});
        state.lShowStatus = true;
    }
};

// Detail items are named X plus the 1-based table row, so rows 3 and 6 belong to 1.01.01. The
// caption upper-cases the reference while the value keeps it as written, and the state "x" has no
// digits and reads as 0.
TEST_F(ResultsTest, FacesAndDetailRowsAreReadBackByTheRowRule)
{
    state.lShowDetail = true;
    engine.FNZLOAD();
    EXPECT_EQ(frame.treeItem("L10101")->stateImage, 3);
    EXPECT_EQ(frame.treeItem("L10102")->stateImage, 1);
    EXPECT_EQ(frame.treeItem("L20001")->stateImage, 2);
    EXPECT_EQ(frame.childrenOf("L10101"), (std::vector<std::string>{"X00003", "X00006"}));
    const auto detail = frame.treeItem("X00003");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->caption, "Rif.: [ T2-013 ] - Campo descrizione compilato");
    EXPECT_EQ(detail->value, "t2-013");
    EXPECT_EQ(detail->stateImage, 3);
    EXPECT_EQ(frame.treeItem("X00004")->stateImage, 0); // no digits read as 0
    EXPECT_FALSE(frame.treeItem("X00002"));             // the second header row drops out
    // Not interactive: nothing is reported and nothing is left open.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{
                              "La lista 0.00.01.doc non esiste\r\nImpossibile visualizzare i dati della verifica"});
    EXPECT_EQ(engine.oWord->Documents().Count(), 0);

    // A second read replaces the detail rows instead of adding to them, so there are 2 children,
    // not 4.
    engine.MTDSTATUS2(true); // twice gives one set, not two
    EXPECT_EQ(frame.childrenOf("L10101").size(), 2u);

    // MTDRESET2 removes only the detail rows and keeps the faces. MTDRESET1 then puts every list
    // back to image 1.
    engine.MTDRESET2();
    EXPECT_TRUE(frame.childrenOf("L10101").empty());
    EXPECT_EQ(frame.treeItem("L10101")->stateImage, 3);
    engine.MTDRESET1();
    EXPECT_EQ(frame.treeItem("L10101")->stateImage, 1);
    EXPECT_EQ(frame.treeItem("L20001")->stateImage, 1);
}

TEST_F(ResultsTest, DetailRowsNeedTheStatusViewToo)
{
    // With the status view off, lShowDetail alone reads nothing: faces stay at 1 and no rows
    // appear.
    state.lShowStatus = false;
    state.lShowDetail = true;
    engine.FNZLOAD();
    EXPECT_EQ(frame.treeItem("L10101")->stateImage, 1);
    EXPECT_TRUE(frame.childrenOf("L10101").empty());
}

// With both result files removed, FNZLOAD reports nothing about them. Calls passing true report
// each missing file as a question box, and they still clear old detail rows and reset faces.
TEST_F(ResultsTest, MissingResultsAreReportedOnlyWhenTheUserAsked)
{
    std::filesystem::remove(in("_Stato_Liste.doc"));
    std::filesystem::remove(in("_Rapporto_Fascicolo.doc"));
    state.lShowDetail = true;
    engine.FNZLOAD();
    const std::size_t before = frame.boxes.size();
    frame.treeAddItem("L10101", TreeItem{"X00009", "vecchio", "T1", false, 2});
    engine.MTDSTATUS1(true);
    engine.MTDSTATUS2(true);
    ASSERT_EQ(frame.boxes.size(), before + 2);
    EXPECT_EQ(frame.boxes[before].text,
              "Per questo fascicolo non esiste il file _Stato_Liste.doc\r\nÈ necessario generare il rapporto");
    EXPECT_EQ(frame.boxes[before + 1].text,
              "Per questo fascicolo non esiste il file _Rapporto_Fascicolo.doc\r\nÈ necessario generare il rapporto");
    EXPECT_EQ(frame.boxes[before].type, mb::Question);
    EXPECT_TRUE(frame.childrenOf("L10101").empty()); // old detail rows go even so
    EXPECT_EQ(frame.treeItem("L10101")->stateImage, 1);
}

// An interactive read expands the tree once more, closes the document it opened, and leaves the
// application visible when lDocsOpen is set.
TEST_F(ResultsTest, AnInteractiveReadExpandsClosesItsDocumentAndShowsWordAgainForTheUser)
{
    engine.FNZLOAD();
    engine.lDocsOpen = true;
    const int expands = frame.expands;
    engine.MTDSTATUS1(true);
    EXPECT_EQ(frame.expands, expands + 1);
    EXPECT_EQ(engine.oWord->Documents().Count(), 0);
    EXPECT_TRUE(engine.oWord->Visible());
}

// On a case-sensitive file system both names match the listing. The number then enters
// aDossierLists twice, but the tree holds a single L10101 item.
TEST_F(ResultsTest, ADocumentInBothCasesIsOneListOfTheDossierTwice)
{
    writeNotesList(in("1.01.01.doc"), ""); // beside 1.01.01.DOC: both match the listing
    state.lShowDetail = true;
    engine.FNZLOAD();
    EXPECT_EQ(std::count(state.aDossierLists.begin(), state.aDossierLists.end(), "1.01.01"), 2);
    auto lists = frame.childrenOf("T10100"); // in the listing's order
    std::sort(lists.begin(), lists.end());
    EXPECT_EQ(lists, (std::vector<std::string>{"L10101", "L10102"}));
    EXPECT_EQ(frame.treeItem("L10101")->stateImage, 3);
    EXPECT_EQ(frame.childrenOf("L10101"), (std::vector<std::string>{"X00003", "X00006"}));

    // One of the two leaves the dossier: the other keeps its rows read.
    state.aDossierLists.erase(std::find(state.aDossierLists.begin(), state.aDossierLists.end(), "1.01.01"));
    engine.MTDRESET1();
    engine.MTDSTATUS1(true);
    engine.MTDSTATUS2(true);
    EXPECT_EQ(frame.treeItem("L10101")->stateImage, 3);
    EXPECT_EQ(frame.childrenOf("L10101"), (std::vector<std::string>{"X00003", "X00006"}));
}

TEST_F(ResultsTest, ARowWhoseListLeftTheDossierIsSkippedThoughItsItemIsStillThere)
{
    state.lShowDetail = true;
    engine.FNZLOAD();
    ASSERT_EQ(frame.treeItem("L20001")->stateImage, 2);
    // 2.00.01 leaves the array; its item stays in the tree, so only the row rule keeps its
    // rows out.
    state.aDossierLists.erase(std::find(state.aDossierLists.begin(), state.aDossierLists.end(), "2.00.01"));
    // The face is set back to 1 and treeDeleteItem with true removes the detail rows while the
    // item itself stays, as the lookups below show.
    TreeItem item = *frame.treeItem("L20001");
    item.stateImage = 1;
    frame.treeSetItem(item);
    frame.treeDeleteItem("L20001", true);
    engine.MTDSTATUS1(true);
    engine.MTDSTATUS2(true);
    EXPECT_EQ(frame.treeItem("L20001")->stateImage, 1);
    EXPECT_TRUE(frame.childrenOf("L20001").empty());
    EXPECT_EQ(frame.treeItem("L10101")->stateImage, 3); // the others are read as before
    EXPECT_EQ(frame.childrenOf("L10101"), (std::vector<std::string>{"X00003", "X00006"}));
}

// A dossier on a disk that lists its files out of order loads in list order all the same.
class ScrambledListingTest : public ScrambledSampleRootTest {};

// ScrambledSampleRootTest provides a sample root whose listing is out of order. The dossier array
// must equal the lists in index order. Taken from the outline with indentation stripped, the L
// items must appear in that same order.
TEST_F(ScrambledListingTest, TheTreeAndTheDossierComeInListOrder)
{
    engine.FNZLOAD();
    const auto expected = listsInIndexOrder();
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(state.aDossierLists, expected);

    std::vector<std::string> expectedItems, listItems;
    for (const auto& number : expected)
        expectedItems.push_back(listItemName(number));
    std::istringstream outline(frame.treeOutline());
    for (std::string line; std::getline(outline, line);) {
        const std::string name = line.substr(line.find_first_not_of(' '));
        if (name.starts_with('L'))
            listItems.push_back(name);
    }
    EXPECT_EQ(listItems, expectedItems);
}

} // namespace
