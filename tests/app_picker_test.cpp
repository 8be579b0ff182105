// The list picker's work over its three modes, case by case on the sample root: the messages
// in their order, aListPick, the bar, and the files of the root after each.
#include "framework/file_copy.h"
#include "runtime/atomic_write.h"
#include "tests/fixture_docs.h"
#include "tests/picker_fixture.h"
#include "tests/scrambled_listing.h"
#include "wordauto/doc/doc_recovery.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>

#include <optional>
#include <stdexcept>

namespace {

using namespace testsupport;
namespace fs = std::filesystem;
namespace answer = vendrik::answer;

// The dossier's folder below the root, as the expected paths name it.
const std::string D = "DATI/Cantiere Via Roma/";
// Shown after a list number and " - " when the list's document is found nowhere the mode looks, as
// in "5.03.01 - La lista non esiste".
const std::string kNo = "La lista non esiste";

// ADD mode: a mandatory list left unticked gets this box, and is then treated as ticked. The
// "\r\n" is the line break the box text carries.
std::string mustAdd(const std::string& n)
{
    return "La lista [" + n + "] non è selezionata\r\nma essendo obbligatoria verrà selezionata";
}
// DEL mode: a mandatory list that was ticked gets this box, and is then treated as unticked.
std::string mustKeep(const std::string& n)
{
    return "La lista [" + n + "] è selezionata\r\nma essendo obbligatoria verrà deselezionata";
}
// DEL asks this once before it deletes anything; the answer queued for it decides whether any file
// goes.
const std::string kQuestion = "Attenzione... Le liste selezionate verranno eliminate dal fascicolo... Procedere?";

class PickerWorkTest;

// One row of the case table. Every field has a default, so a case names through designated
// initializers only what it checks, and unnamed expectations mean none: no boxes, no pick, no
// files added or removed.
struct PickerCase {
    const char* name;
    const char* mode;
    // Runs on the fixture before the picker is built and before the "before" listing is taken, so
    // the picker sees its changes and the file diff does not count them.
    std::function<void(PickerWorkTest&)> prepare{};
    // Items whose number is not listed here are explicitly unticked, whatever the picker ticked by
    // default.
    std::vector<std::string> ticked{}; // exactly these items ticked before OK
    // Left unset, the picker's own separator setting stands.
    std::optional<bool> separators{};
    // Queued in order for the message boxes that ask something; the test fails if any is left
    // unused.
    std::vector<int> answers{};
    int cancelAtPass = 0; // "Annulla" of the progress window clicked at that pass (0: never)
    int closeAtPass = 0;  // the picker's own close box at that pass
    // Makes every copy fail once its first byte has been written, to check that a half-written
    // list is neither kept nor picked.
    bool copyFault = false;
    // Box texts and picked paths: "@" stands for the root folder.
    std::vector<std::string> boxes{};
    // The expected aListPick in order. In PRN mode each entry is relative to the root and gets the
    // root prefixed; in the other modes entries are bare list numbers.
    std::vector<std::string> pick{};
    // Paths relative to the root, compared against the diff of the root's files taken before and
    // after OK.
    std::set<std::string> added{};
    std::set<std::string> removed{};
    std::vector<int> bar{}; // the bar at each pass, when given
    bool interrupted = false; // the picker ends as cut short by a cancel, not as done
};

// Re-exports fixture helpers as public members so that the prepare lambdas, which only get a
// reference to the test, can reach them.
class PickerWorkTest : public PickerFixture, public ::testing::WithParamInterface<PickerCase> {
public:
    using PickerFixture::dropFromDossier;
    engine::ProgramState& programState() { return state; }
    // Relative to the root; a file that is already absent makes this return false rather than
    // throw.
    void removeFile(const std::string& relative) { fs::remove(root + "/" + relative); }

protected:
    // Replaces each '@' with the root and a slash, so "@LDC" becomes "<root>/LDC".
    std::string expand(std::string text) const
    {
        // The search resumes at the slash just inserted, past the whole root, so an '@' inside the
        // root itself is never replaced again.
        for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + root.size()))
            text.replace(at, 1, root + "/");
        return text;
    }
};

// For each case: tick the items, press OK, watch the progress window on every pump pass, then
// check the boxes, the pick, the bar and the exact change to the files under the root.
TEST_P(PickerWorkTest, OkDoesTheModesWork)
{
    const PickerCase& c = GetParam();
    if (c.prepare)
        c.prepare(*this);
    // Each file under the root with its bytes, so that later content changes are caught, not only
    // files appearing or vanishing.
    const auto before = filesUnder(root);

    // The mode string chooses which items are offered, as the comments in the case table say.
    app::DWLIST picker(nullptr, QString::fromLatin1(c.mode), state);
    for (int i = 0; i < picker.itemCount(); ++i) {
        const std::string n = picker.itemNumber(i).toStdString();
        picker.setItemChecked(i, std::find(c.ticked.begin(), c.ticked.end(), n) != c.ticked.end());
    }
    if (c.separators)
        picker.setSeparatorsChecked(*c.separators);
    if (c.closeAtPass)
        picker.show(); // only a picker on screen has a close box
    for (int a : c.answers)
        vendrik::MessageBoxLog::queueAnswer(a);
    if (c.copyFault)
        vendrik::setWriteFaultHook([](std::size_t written) {
            if (written >= 1)
                throw std::runtime_error("disco pieno");
        });

    // The progress value at each pass while the progress window exists; passes without it record
    // nothing.
    std::vector<int> bar;
    // Starts true and can only turn false, so one pass with OK enabled during the work fails the
    // test.
    bool controlsLocked = true;
    // Called on each pump pass while PBOK runs. Cancelling or closing happens from inside the
    // pass, so the picker has to notice it between items.
    PumpProbe probe([&](int pass) {
        auto* wait = picker.findChild<app::DWWAIT*>();
        if (!wait)
            return;
        bar.push_back(wait->findChild<QProgressBar*>(QStringLiteral("PB1"))->value());
        // Checks that OK is disabled while the progress window is up, so a second OK cannot start
        // overlapping work.
        controlsLocked = controlsLocked && !picker.findChild<QPushButton*>(QStringLiteral("PBOK"))->isEnabled();
        if (pass == c.cancelAtPass)
            wait->findChild<QPushButton*>(QStringLiteral("PBANNULLA"))->click();
        if (pass == c.closeAtPass)
            picker.close();
    });
    // Runs the whole mode synchronously; the probe only acts during the pumping that happens
    // inside this call.
    picker.PBOK();
    probe.stop();
    // Cleared here so that a fault hook never reaches the next case.
    vendrik::setWriteFaultHook(nullptr);

    // 1 means done; an interrupted run reports kInterrupted instead.
    EXPECT_EQ(picker.result(), c.interrupted ? app::DWLIST::kInterrupted : 1);
    EXPECT_EQ(picker.ending(), c.interrupted ? engine::PickerEnd::Interrupted : engine::PickerEnd::Done);
    // Once OK returns, no progress window is left among the picker's children, whether the run
    // finished or was cut short.
    EXPECT_TRUE(picker.findChildren<app::DWWAIT*>().empty()); // the progress window is closed
    EXPECT_TRUE(controlsLocked);
    std::vector<std::string> boxes;
    for (const auto& b : c.boxes)
        boxes.push_back(expand(b));
    EXPECT_EQ(boxTexts(), boxes);
    for (const auto& b : vendrik::MessageBoxLog::shown()) {
        EXPECT_EQ(b.caption, "Corvalta");
        // Every box has the picker as its owner, so it stays above the picker rather than the main
        // window.
        EXPECT_EQ(b.owner, &picker);
    }
    // Zero left means each queued answer was asked for, so a case cannot pass while expecting a
    // question the picker never asked.
    EXPECT_EQ(vendrik::MessageBoxLog::pendingAnswers(), 0u);
    std::vector<std::string> pick;
    for (const auto& p : c.pick)
        pick.push_back(std::string(c.mode) == "PRN" ? root + "/" + p : p);
    EXPECT_EQ(state.aListPick, pick);
    // An empty bar, whether given or left out, is not checked.
    if (!c.bar.empty()) {
        EXPECT_EQ(bar, c.bar);
    }

    const auto after = filesUnder(root);
    std::set<std::string> added, removed;
    // A name absent before is added; any file present both times must keep identical bytes,
    // because the picker only copies and deletes and never rewrites.
    for (const auto& [name, bytes] : after) {
        const auto was = before.find(name);
        if (was == before.end())
            added.insert(name);
        else
            EXPECT_EQ(bytes, was->second) << name << " changed"; // nothing is ever rewritten
    }
    for (const auto& [name, bytes] : before)
        if (!after.count(name))
            removed.insert(name);
    EXPECT_EQ(added, c.added);
    EXPECT_EQ(removed, c.removed);
    // Each added file must be byte-identical to the archive file with the same file name, for
    // example D + "5.03.01.DOC" against "LDC/5.03.01.DOC".
    for (const auto& name : added)
        EXPECT_EQ(after.at(name), before.at("LDC/" + fs::path(name).filename().string())) << name;
}

// The bar values show the rounding: with 17 items, the k-th pass reads 100·k/17 rounded to the
// nearest integer, so 6 after the first item, 12 after the second and 53 after the ninth.
const PickerCase kCases[] = {
    // ADD: the items are the lists of the index missing from the dossier.
    {.name = "AddWithNothingTicked", .mode = "ADD", .ticked = {}, .bar = {}},
    {.name = "AddMandatoryMessagesInListOrderBeforeAnyCopy",
     .mode = "ADD",
     .prepare = [](PickerWorkTest& t) {
         // The two mandatory lists leave the dossier and 1.01.01 also leaves the archive. Both
         // "mandatory" boxes come before any copy, then 1.01.01 is reported as not found, and the
         // pick stays in list order even though only 5.03.01 was ticked.
         t.dropFromDossier("1.01.01");
         t.dropFromDossier("1.02.01");
         t.removeFile("LDC/1.01.01.DOC");
     },
     .ticked = {"5.03.01"},
     .boxes = {mustAdd("1.01.01"), mustAdd("1.02.01"), "1.01.01 - " + kNo},
     .pick = {"1.02.01", "5.03.01"},
     .added = {D + "1.02.01.DOC", D + "5.03.01.DOC"}},
    {.name = "AddOntoAFilledDocumentKeepsIt",
     .mode = "ADD",
     .prepare = [](PickerWorkTest& t) {
         // In the folder but not in the array, as after a load that did not see it.
         auto& lists = t.programState().aDossierLists;
         // The document stays in the dossier folder while the array loses it, so the list is
         // offered for adding while its file is already present.
         lists.erase(std::find(lists.begin(), lists.end(), "1.01.02"));
     },
     .ticked = {"1.01.02"},
     .boxes = {"@" + D + "1.01.02.DOC\r\nLa lista è già nel fascicolo: il documento presente non è stato sostituito"},
     .pick = {"1.01.02"}},
    {.name = "AddOntoADocumentSpeltInOtherCaseKeepsIt",
     .mode = "ADD",
     .prepare = [](PickerWorkTest& t) {
         t.dropFromDossier("1.02.01");
         // The existing document is found despite the different letter case and is reported under
         // its own spelling. The pick lists 1.01.02 before 1.02.01, in list order, not in the
         // order they were ticked.
         fs::rename(t.root + "/" + D + "1.01.02.DOC", t.root + "/" + D + "1.01.02.doc");
         auto& lists = t.programState().aDossierLists;
         lists.erase(std::find(lists.begin(), lists.end(), "1.01.02"));
     },
     .ticked = {"1.02.01", "1.01.02"},
     .boxes = {"@" + D + "1.01.02.doc\r\nLa lista è già nel fascicolo: il documento presente non è stato sostituito"},
     .pick = {"1.01.02", "1.02.01"},
     .added = {D + "1.02.01.DOC"}},
    {.name = "AddCancelledHalfWay",
     .mode = "ADD",
     .prepare = [](PickerWorkTest& t) {
         // Together with 5.03.01 this makes four items, so each pass moves the bar by 25.
         // Cancelling at pass 2 still keeps the second copy, so a pass comes only after its item's
         // work is done.
         for (const char* n : {"3.01.01", "3.02.01", "3.04.01"})
             t.dropFromDossier(n);
     },
     .ticked = {"3.01.01", "3.02.01", "3.04.01", "5.03.01"},
     .cancelAtPass = 2,
     .boxes = {"Copia interrotta"},
     .pick = {"3.01.01", "3.02.01"},
     .added = {D + "3.01.01.DOC", D + "3.02.01.DOC"},
     .bar = {25, 50},
     .interrupted = true},
    {.name = "AddPickerClosedHalfWayStopsAsAfterAnnulla",
     .mode = "ADD",
     .prepare = [](PickerWorkTest& t) {
         // Closing the picker at pass 1 ends the run the same way Annulla does: the same box, and
         // the first copy kept.
         for (const char* n : {"3.01.01", "3.02.01", "3.04.01"})
             t.dropFromDossier(n);
     },
     .ticked = {"3.01.01", "3.02.01", "3.04.01"},
     .closeAtPass = 1,
     .boxes = {"Copia interrotta"},
     .pick = {"3.01.01"},
     .added = {D + "3.01.01.DOC"},
     .interrupted = true},
    {.name = "AddBarReachesTheEndOnAnUntickedLastItem",
     .mode = "ADD",
     .prepare = [](PickerWorkTest& t) {
         // The bar still reaches 100 across all four items even though only the first is ticked,
         // so unticked items count as passes.
         for (const char* n : {"3.01.01", "3.02.01", "3.04.01"})
             t.dropFromDossier(n);
     },
     .ticked = {"3.01.01"},
     .pick = {"3.01.01"},
     .added = {D + "3.01.01.DOC"},
     .bar = {25, 50, 75, 100}},
    {.name = "AddInterruptedCopyLeavesNoDocument",
     .mode = "ADD",
     .ticked = {"5.03.01"},
     .copyFault = true,
     .boxes = {"@" + D + "5.03.01.DOC\r\nCopia della lista non riuscita (scrittura interrotta)"},
     .pick = {}},
    {.name = "AddOfACraftedNumberStaysInTheFolders",
     .mode = "ADD",
     .prepare = [](PickerWorkTest& t) {
         // An index row whose number climbs out of the archive and the dossier.
         t.programState().aListIndex.push_back({"../../fuori", "Lista", "A1", false, "Lfuori", "T10100"});
         // The number climbs above the root, and a file is placed there under that name. The only
         // expected result is a "not found" box: nothing is copied or picked.
         writeFile(fs::path(t.programState().cRootDir) / ".." / "fuori.DOC", "non una lista");
     },
     .ticked = {"../../fuori"},
     .boxes = {"../../fuori - " + kNo}},
    {.name = "AddWithoutTheArchiveFolder",
     .mode = "ADD",
     .prepare = [](PickerWorkTest& t) {
         // With the archive folder gone, the only box names the archive folder, and no list is
         // copied.
         fs::rename(t.programState().cRootDir + "/LDC", t.programState().cRootDir + "/LDC.vecchio");
     },
     .ticked = {"5.03.01"},
     .boxes = {"@LDC\r\nLa cartella archivio liste non esiste"},
     .bar = {}},

    // DEL: the items are the dossier's lists.
    {.name = "DelOnlyMandatoryTickedAsksNothing",
     .mode = "DEL",
     .ticked = {"1.01.01", "1.02.01"},
     .boxes = {mustKeep("1.01.01"), mustKeep("1.02.01")}},
    {.name = "DelAnsweredNoTouchesNothing",
     .mode = "DEL",
     .ticked = {"3.01.01"},
     .answers = {answer::No},
     .boxes = {kQuestion}},
    {.name = "DelDeletesWhatWasConfirmed",
     .mode = "DEL",
     .ticked = {"1.01.01", "3.01.01", "5.06.02"},
     .answers = {answer::Ok, answer::Yes},
     .boxes = {mustKeep("1.01.01"), kQuestion},
     .pick = {"3.01.01", "5.06.02"},
     .removed = {D + "3.01.01.DOC", D + "5.06.02.DOC"},
     .bar = {6, 12, 18, 24, 30, 36, 42, 48, 53, 59, 65, 71, 77, 83, 89, 95, 100}},
    {.name = "DelOfADocumentGoneMeanwhile",
     .mode = "DEL",
     .prepare = [](PickerWorkTest& t) { t.removeFile(D + "4.01.02.DOC"); },
     .ticked = {"4.01.01", "4.01.02"},
     .answers = {answer::Yes},
     .boxes = {kQuestion, "4.01.02 - " + kNo},
     .pick = {"4.01.01"},
     .removed = {D + "4.01.01.DOC"}},
    {.name = "DelCancelledHalfWay",
     .mode = "DEL",
     .ticked = {"3.01.01", "3.02.01", "3.04.01"},
     .answers = {answer::Yes},
     .cancelAtPass = 8, // 3.01.01 is the eighth list of the dossier
     .boxes = {kQuestion, "Cancellazione interrotta"},
     .pick = {"3.01.01"},
     .removed = {D + "3.01.01.DOC"},
     .interrupted = true},
    {.name = "DelWithoutTheDossierFolder",
     .mode = "DEL",
     .prepare = [](PickerWorkTest& t) { t.programState().cDossierDir = "/Cantiere Chiuso"; },
     .ticked = {"3.01.01"},
     .boxes = {"@DATI/Cantiere Chiuso\r\nLa cartella fascicolo non esiste"}},

    // PRN: every list of the index, the dossier's ticked.
    {.name = "PrnSeparatorsBeforeEachSection",
     .mode = "PRN",
     .ticked = {"1.01.01", "1.01.02", "1.02.01"},
     .pick = {"WRD/1.01.00.DOC", D + "1.01.01.DOC", D + "1.01.02.DOC", "WRD/1.02.00.DOC", D + "1.02.01.DOC"}},
    {.name = "PrnWithoutSeparators",
     .mode = "PRN",
     .ticked = {"0.00.01", "1.01.01", "1.02.01"},
     .separators = false,
     .pick = {D + "0.00.01.doc", D + "1.01.01.DOC", D + "1.02.01.DOC"}},
    {.name = "PrnSectionWithoutIndexRow",
     .mode = "PRN",
     .prepare = [](PickerWorkTest& t) {
         // With the section's index row gone, no separator is collected for that section and no
         // box is shown, unlike a row whose separator file is missing.
         auto& sections = t.programState().aSectionIndex;
         sections.erase(std::find_if(sections.begin(), sections.end(),
                                     [](const engine::IndexRow& r) { return r.number == "1.02.00"; }));
     },
     .ticked = {"1.02.01", "1.02.02"},
     .pick = {D + "1.02.01.DOC", D + "1.02.02.DOC"}},
    {.name = "PrnMissingSeparatorSaysSoOnce",
     .mode = "PRN",
     .prepare = [](PickerWorkTest& t) { t.removeFile("WRD/4.01.00.DOC"); },
     .ticked = {"4.01.01", "4.01.02"},
     .boxes = {"4.01.00 - La Sezione non esiste"},
     .pick = {D + "4.01.01.DOC", D + "4.01.02.DOC"}},
    {.name = "PrnListOutsideTheDossierFromTheArchive",
     .mode = "PRN",
     .prepare = [](PickerWorkTest& t) { t.removeFile("LDC/5.05.01.DOC"); },
     .ticked = {"5.03.01", "5.05.01"},
     .pick = {"WRD/5.03.00.DOC", "LDC/5.03.01.DOC", "WRD/5.05.00.DOC", D + "5.05.01.DOC"}},
    {.name = "PrnListFoundNowhere",
     .mode = "PRN",
     .prepare = [](PickerWorkTest& t) { t.removeFile("LDC/5.03.01.DOC"); },
     .ticked = {"5.03.01"},
     .boxes = {"5.03.01 - " + kNo},
     .pick = {"WRD/5.03.00.DOC"}},
    {.name = "PrnOfACraftedNumberCollectsNothing",
     .mode = "PRN",
     .prepare = [](PickerWorkTest& t) {
         // The same climbing number in PRN finds nothing, so nothing is collected for it.
         t.programState().aListIndex.push_back({"../../fuori", "Lista", "A1", false, "Lfuori", "T10100"});
         writeFile(fs::path(t.programState().cRootDir) / ".." / "fuori.DOC", "non una lista");
     },
     .ticked = {"../../fuori"},
     .boxes = {"../../fuori - " + kNo}},
    {.name = "PrnCancelledHalfWay",
     .mode = "PRN",
     .ticked = {"1.01.01", "3.01.01"},
     .cancelAtPass = 2,
     .boxes = {"Stampa interrotta"},
     .pick = {"WRD/1.01.00.DOC", D + "1.01.01.DOC"},
     .interrupted = true},
};

// Each instance is named after its case, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Picker, PickerWorkTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Unsaved edits kept for a list go with the list: a list added again later under its number
// does not offer the old edits.
class PickerRecoveryTest : public PickerFixture {
protected:
    // Points XDG_CACHE_HOME at a folder of the fixture before anything under test runs, so
    // whatever is kept in the user's cache during this test goes under the fixture.
    void SetUp() override
    {
        PickerFixture::SetUp();
        ::setenv("XDG_CACHE_HOME", path("cache").c_str(), 1);
    }
    // Unset before the base teardown so that the variable never outlives the test.
    void TearDown() override
    {
        ::unsetenv("XDG_CACHE_HOME");
        PickerFixture::TearDown();
    }
    // A recovery copy of the list's document, as a window with unsaved edits leaves one.
    std::string keepEdits(const std::string& number)
    {
        const std::string document = fs::absolute(root + "/" + D + number + ".DOC").string();
        auto model = wordauto::detail::DocumentModel::open(document, false);
        wordauto::detail::writeRecoveryCopy(*model);
        const std::string copy = wordauto::detail::recoveryCopyPath(document);
        // Checked here so that the absence asserted later shows a deletion, not a copy that was
        // never written.
        EXPECT_TRUE(fs::exists(copy));
        return copy;
    }
};

// Two lists have recovery copies; deleting only one of them must remove only that list's copy,
// together with its document.
TEST_F(PickerRecoveryTest, DeletingAListRemovesTheRecoveryCopyOfItsEditsOnly)
{
    const std::string deleted = keepEdits("3.01.01");
    const std::string kept = keepEdits("5.06.02");
    app::DWLIST picker(nullptr, QStringLiteral("DEL"), state);
    for (int i = 0; i < picker.itemCount(); ++i)
        picker.setItemChecked(i, picker.itemNumber(i) == QLatin1String("3.01.01"));
    vendrik::MessageBoxLog::queueAnswer(answer::Yes);
    picker.PBOK();
    EXPECT_EQ(state.aListPick, (std::vector<std::string>{"3.01.01"}));
    EXPECT_FALSE(fs::exists(root + "/" + D + "3.01.01.DOC"));
    EXPECT_FALSE(fs::exists(deleted));
    EXPECT_TRUE(fs::exists(kept));
}

// A list saved into the dossier by another program while the picker copies the same list there
// stays as that program wrote it: the copy says so, takes nothing over and leaves nothing behind.
class PickerCopyTest : public PickerFixture {
protected:
    // Clears the hook even when an assertion stops the test early, so that it cannot fire in later
    // tests.
    void TearDown() override
    {
        vendrik::setWriteFaultHook(nullptr);
        PickerFixture::TearDown();
    }
};

TEST_F(PickerCopyTest, AListSavedMeanwhileByAnotherProgramIsNeverReplaced)
{
    const std::string target = dossier() + "/5.03.01.DOC";
    ASSERT_FALSE(fs::exists(target));
    std::string theirs;
    bool planted = false; // the other program's save goes through the same write, and its hook
    // Only the first write plants the other program's file; later calls do nothing, so the planted
    // bytes stay as they were written.
    vendrik::setWriteFaultHook([&](std::size_t) {
        if (!planted) { // after the picker's listing, before the copy takes the name
            planted = true;
            writeNotesList(target, "compilata in un altro programma");
            theirs = readFile(target);
        }
    });
    app::DWLIST picker(nullptr, QStringLiteral("ADD"), state);
    for (int i = 0; i < picker.itemCount(); ++i)
        picker.setItemChecked(i, picker.itemNumber(i) == QLatin1String("5.03.01"));

    picker.PBOK();

    // A non-empty value proves that the hook fired during the picker's copy.
    ASSERT_FALSE(theirs.empty()); // the copy was under way
    EXPECT_EQ(readFile(target), theirs);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              target + "\r\nLa lista è già nel fascicolo: il documento presente non è stato sostituito"}));
    // The list counts as picked because a document for it is in the dossier, even though that
    // document is the other program's.
    EXPECT_EQ(state.aListPick, (std::vector<std::string>{"5.03.01"})); // the list is in the dossier: theirs
    for (const auto& e : fs::directory_iterator(dossier()))
        EXPECT_FALSE(e.path().filename().string().starts_with(".~")) << e.path(); // no temporary file
}

// On a disk that lists the dossier's files out of order, the picker offers them in list order.
class ScrambledPickerTest : public ScrambledSampleRootTest {};

TEST_F(ScrambledPickerTest, TheDossiersListsAreOfferedInListOrder)
{
    // Loads from a listing in scrambled order; the picker must still present the dossier's lists
    // in index order.
    engine.FNZLOAD();
    app::DWLIST picker(nullptr, QStringLiteral("DEL"), state);
    std::vector<std::string> items;
    for (int i = 0; i < picker.itemCount(); ++i)
        items.push_back(picker.itemNumber(i).toStdString());
    EXPECT_EQ(items, listsInIndexOrder());
}

} // namespace
