// Start-up from the settings file, the folder choosers and the view switches of the main
// window, on real documents in a temporary root folder.
#include "app/dwmain.h"
#include "framework/folder_chooser.h"
#include "framework/inifile.h"
#include "framework/msgbox.h"
#include "tests/fixture_docs.h"
#include "tests/test_support.h"
#include "tests/window_fixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <filesystem>

#include <sys/stat.h>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Five index rows: a general list, one section, one subsection and that subsection's two lists.
// Each row ends with its tree id and its parent's id, which the tree tests select by.
const std::vector<Cells> kIndex = {
    {"0.00.01", "Dati generali della verifica", "A1", "S", "L00001", "ROOT"},
    {"1.00.00", "SICUREZZA PREVENTIVA", "", "", "T10000", "ROOT"},
    {"1.01.00", "Impresa", "", "", "T10100", "T10000"},
    {"1.01.01", "Documenti dell'impresa", "B1", "", "L10101", "T10100"},
    {"1.01.02", "Idoneità", "B1", "", "L10102", "T10100"},
};

class SettingsTest : public WindowFolderTest {
protected:
    // The root's name has a space in it, and the dossier mixes ".DOC" and ".doc" names. The status
    // table gives 1.01.01 state 4 and 1.01.02 state 2, which are the faces the view tests expect.
    void SetUp() override
    {
        WindowFolderTest::SetUp();
        root = (dir_ / "Cantieri 2026").string();
        dossier = root + "/DATI/Cantiere A";
        fs::create_directories(dossier);
        writeIndex(root + "/_Indice_Liste.doc", kIndex);
        writeNotesList(dossier + "/0.00.01.DOC", "Note del fascicolo");
        writeNotesList(dossier + "/1.01.01.DOC", "Notes of 1.01.01");
        writeNotesList(dossier + "/1.01.02.doc", "");
        writeTableDocument(dossier + "/_Stato_Liste.doc", {{"Lista", "Stato"}, {"1.01.01", "4"}, {"1.01.02", "2"}});
        writeTableDocument(dossier + "/_Rapporto_Fascicolo.doc",
                           {{"Lista", "Rif.", "Messaggio", "Stato"}, {"", "", "", ""},
                            {"1.01.02", "T1-001", "Manca spunta", "2"}});
    }
    // The settings file is read from the current working folder, which these tests keep at dir_.
    void writeIni(const std::string& text) { writeFile(dir_ / "ORMK.INI", text); }
    // Reads what is stored on disk in section STP1, not what the window shows.
    std::string setting(const char* key) const { return framework::INIFILE("ORMK").GETSTRING("STP1", key); }
    // MTDINIT is the step that reads the settings and loads the index and the dossier, so every
    // check on the window's state follows it.
    app::DWMAIN& start()
    {
        window = std::make_unique<app::DWMAIN>(state);
        window->MTDINIT();
        return *window;
    }
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const auto& b : vendrik::MessageBoxLog::shown())
            out.push_back(b.text);
        return out;
    }
    // The state image of a tree item, which the dossier's status values set.
    int face(const char* name) const { return window->TV1->GETITEMATTRIBUTES(name)->stateImage; }

    std::string root;
    std::string dossier;
};

// Section and key names match in any case, for example "[stp1]" and "cb2". CB1=2 reads as off.
// SLE9 is capped at 60, so 90 becomes 60, and text that is not a number becomes 0. "CB2=1 " with a
// trailing space still counts as on. Detail is off, and CB3 disabled, whenever status is off.
TEST_F(SettingsTest, EachKeyIsReadWithItsDefaultAndLimit)
{
    struct Case {
        const char* ini;
        bool notes, status, detail, detailEnabled;
        unsigned pause;
    } const cases[] = {
        {"", false, false, false, false, 0},
        {"[stp1]\nCB1=1\ncb2=1\nCB3=1\nSLE9=12\n", true, true, true, false, 12},
        {"[STP1]\nCB1=2\nCB2=0\nCB3=1\nSLE9=90\n", false, false, false, false, 60},
        {"[STP1]\nCB2=1\nCB3=0\nSLE9=abc\n", false, true, false, false, 0},
        {"[ALTRO]\nCB1=1\n[STP1]\nCB2=1 \n", false, true, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        writeIni(c.ini);
        auto& w = start();
        EXPECT_EQ(state.lShowNotes, c.notes);
        EXPECT_EQ(state.lShowStatus, c.status);
        EXPECT_EQ(state.lShowDetail, c.detail);
        EXPECT_EQ(w.CB3->isChecked(), c.detail);
        EXPECT_EQ(state.nSle9, c.pause);
        if (!c.status) {
            EXPECT_FALSE(w.CB3->isEnabled());
        }
        EXPECT_EQ(w.CB1->isChecked(), c.notes);
        // Each row starts from a freshly created window.
        window.reset();
    }
    // CB3 stays as stored when CB2 forces it off.
    writeIni("[STP1]\nCB2=0\nCB3=1\n");
    start();
    EXPECT_EQ(setting("CB3"), "1");
}

// A root path longer than 79 characters is read whole. Only the two lists copied into the deep
// dossier are loaded.
TEST_F(SettingsTest, ALongRootFolderIsReadWholeAndTheDossierShows)
{
    const std::string deep = dir_.string() + "/" + std::string(70, 'c') + "/Cantieri della provincia";
    fs::create_directories(deep + "/DATI/Cantiere A");
    fs::copy(root + "/_Indice_Liste.doc", deep);
    fs::copy(dossier + "/0.00.01.DOC", deep + "/DATI/Cantiere A");
    fs::copy(dossier + "/1.01.01.DOC", deep + "/DATI/Cantiere A");
    ASSERT_GT(deep.size(), 79u);
    writeIni("[STP1]\nSLE0=" + deep + "\nSLE1=/Cantiere A\nCB2=1\n");
    auto& w = start();
    EXPECT_EQ(state.cRootDir, deep);
    EXPECT_EQ(w.SLEDIR0->text().toStdString(), deep);
    EXPECT_EQ(state.aDossierLists, (std::vector<std::string>{"0.00.01", "1.01.01"}));
    EXPECT_TRUE(w.menuItemEnabled(11057));
    EXPECT_TRUE(texts().empty());
}

// With no index file there is a single box, and loading is disabled. The built-in catalogue
// supplies 32 section rows, and the tree stays empty because no dossier load follows.
TEST_F(SettingsTest, ARootWithoutIndexInstallsTheCatalogueAndDisablesLoading)
{
    fs::remove(root + "/_Indice_Liste.doc");
    writeIni("[STP1]\nSLE0=" + root + "\nSLE1=/Cantiere A\n");
    auto& w = start();
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_TRUE(texts()[0].endsWith("Il file indice liste non esiste"));
    EXPECT_FALSE(w.menuItemEnabled(11057));
    EXPECT_FALSE(w.menuItemEnabled(11070)); // no help file here
    EXPECT_EQ(state.aSectionIndex.size(), 32u);
    EXPECT_EQ(w.TV1->ITEMCOUNT(), 0); // no dossier load follows
}

// Turning status off sets every face to 1, removes the detail row and stores both switches as 0.
// Turning it on again restores the faces but leaves detail off until CB3 is clicked.
TEST_F(SettingsTest, SwitchingStatusOffWhitensFacesDropsDetailsAndStoresBothOff)
{
    writeIni("[STP1]\nSLE0=" + root + "\nSLE1=/Cantiere A\nCB2=1\nCB3=1\n");
    auto& w = start();
    EXPECT_EQ(face("L10101"), 4);
    EXPECT_EQ(face("L10102"), 2);
    ASSERT_TRUE(w.TV1->GETITEMATTRIBUTES("X00003"));

    w.CB2->click();
    EXPECT_EQ(face("L10101"), 1);
    EXPECT_EQ(face("L10102"), 1);
    EXPECT_FALSE(w.TV1->GETITEMATTRIBUTES("X00003"));
    EXPECT_FALSE(w.CB3->isChecked());
    EXPECT_FALSE(w.CB3->isEnabled());
    EXPECT_EQ(setting("CB2"), "0");
    EXPECT_EQ(setting("CB3"), "0");

    w.CB2->click(); // faces come back, detail rows wait for their own switch
    EXPECT_EQ(face("L10101"), 4);
    EXPECT_TRUE(w.CB3->isEnabled());
    EXPECT_FALSE(w.TV1->GETITEMATTRIBUTES("X00003"));
    w.CB3->click();
    EXPECT_TRUE(w.TV1->GETITEMATTRIBUTES("X00003"));
    EXPECT_EQ(setting("CB3"), "1");
    EXPECT_TRUE(texts().empty());
}

TEST_F(SettingsTest, TheSettingIsWrittenBeforeTheViewChanges)
{
    writeIni("[STP1]\nSLE0=" + root + "\nSLE1=/Cantiere A\nCB2=1\n");
    auto& w = start();
    ASSERT_EQ(face("L10101"), 4);
    // A settings file that cannot be written stops the switch before the view changes.
    fs::remove(dir_ / "ORMK.INI");
    // A folder in place of the settings file makes the write fail, so the switch stops with one
    // box that names the file, and the face stays 4.
    fs::create_directory(dir_ / "ORMK.INI");
    w.CB2->click();
    EXPECT_EQ(face("L10101"), 4);
    ASSERT_EQ(vendrik::MessageBoxLog::shown().size(), 1u);
    EXPECT_TRUE(texts()[0].contains("ORMK.INI"));
}

// The chooser opens at the current dossier. A folder outside the root's DATI is refused and the
// setting is kept. The stored value is the part that follows "<root>/DATI", so "<root>/DATI2/X" is
// stored as "2/X". Choosing DATI itself stores "" and empties the tree, and a cancelled choice
// changes nothing.
TEST_F(SettingsTest, TheDossierChooserAcceptsOnlyFoldersBelowData)
{
    writeIni("[STP1]\nSLE0=" + root + "\nSLE1=/Cantiere A\n");
    auto& w = start();
    fs::create_directories(root + "/DATI2/X");
    writeNotesList(root + "/DATI2/X/1.01.02.DOC", "");
    writeNotesList(root + "/DATI2/X/0.00.01.DOC", "");

    framework::FolderChooserScript::queueAnswer(QString::fromStdString(dir_.string()));
    w.PBDIR1();
    EXPECT_EQ(framework::FolderChooserScript::lastStart().toStdString(), root + "/DATI/Cantiere A");
    EXPECT_EQ(texts().back(), "Cartella non valida");
    EXPECT_EQ(setting("SLE1"), "/Cantiere A");
    EXPECT_EQ(state.aDossierLists.size(), 3u);

    framework::FolderChooserScript::queueAnswer(QString::fromStdString(root + "/DATI2/X"));
    w.PBDIR1();
    EXPECT_EQ(setting("SLE1"), "2/X");
    EXPECT_EQ(state.dossierFolder(), root + "/DATI2/X");
    EXPECT_EQ(state.aDossierLists, (std::vector<std::string>{"0.00.01", "1.01.02"}));

    framework::FolderChooserScript::queueAnswer(QString::fromStdString(root + "/DATI"));
    w.PBDIR1();
    EXPECT_EQ(setting("SLE1"), "");
    EXPECT_EQ(texts().back(), "Selezionare una cartella fascicolo");
    EXPECT_EQ(w.TV1->ITEMCOUNT(), 0);

    const auto before = texts().size();
    framework::FolderChooserScript::queueAnswer(""); // cancelled: nothing changes
    w.PBDIR1();
    EXPECT_EQ(texts().size(), before);
    EXPECT_EQ(setting("SLE1"), "");
}

// The root is stored exactly as chosen. Reloading yields the three lists of the index and the
// three documents of the dossier, with no box.
TEST_F(SettingsTest, TheRootChooserKeepsTheCaseAndReloadsEverything)
{
    writeIni("[STP1]\nSLE1=/Cantiere A\n");
    auto& w = start();
    vendrik::MessageBoxLog::clear();
    framework::FolderChooserScript::queueAnswer(QString::fromStdString(root));
    w.PBDIR0();
    EXPECT_EQ(setting("SLE0"), root);
    EXPECT_EQ(w.SLEDIR0->text().toStdString(), root);
    EXPECT_EQ(state.aListIndex.size(), 3u);
    EXPECT_EQ(state.aDossierLists.size(), 3u);
    EXPECT_TRUE(texts().empty());
}

// Notes follow the selected tree item only while CB1 is on. A section item shows empty notes, and
// turning the switch off clears the notes.
TEST_F(SettingsTest, NotesFollowTheSelectionWhileTheirSwitchIsOn)
{
    writeIni("[STP1]\nSLE0=" + root + "\nSLE1=/Cantiere A\n");
    auto& w = start();
    w.TV1->SELECTITEM("L10101");
    EXPECT_EQ(w.MLE1->toPlainText(), ""); // switch off: untouched
    w.CB1->click();
    EXPECT_EQ(w.MLE1->toPlainText(), "Notes of 1.01.01");
    EXPECT_EQ(setting("CB1"), "1");
    w.TV1->SELECTITEM("T10100");
    EXPECT_EQ(w.MLE1->toPlainText(), "");
    w.TV1->SELECTITEM("L10101");
    EXPECT_EQ(w.MLE1->toPlainText(), "Notes of 1.01.01");
    w.CB1->click();
    EXPECT_EQ(w.MLE1->toPlainText(), "");
    EXPECT_EQ(setting("CB1"), "0");
}

TEST_F(SettingsTest, WithTheWorkingFolderGoneAWriteNamesTheRealFileAndWritesNothingElsewhere)
{
    const fs::path work = dir_ / "lavoro";
    fs::create_directories(work);
    writeFile(work / "ORMK.INI", "[STP1]\nSLE0=" + root + "\nSLE1=/Cantiere A\nCB2=1\n");
    QDir::setCurrent(QString::fromStdString(work.string()));
    auto& w = start();
    ASSERT_EQ(face("L10101"), 4);
    // Recorded first so that the test can show no settings file was created at the top of the file
    // system.
    const bool topBefore = fs::exists("/ORMK.INI");
    fs::remove_all(work);
    const auto before = listing();

    w.CB2->click();
    ASSERT_EQ(texts().size(), 1u);
    // The box carries the Italian text for ENOENT and the full path of the file in the deleted
    // folder.
    EXPECT_EQ(texts()[0].toStdString(),
              "Impossibile salvare il file (Cartella inesistente): \"" + (work / "ORMK.INI").string() + "\"");
    EXPECT_EQ(face("L10101"), 4); // the view stays as the settings say
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(fs::exists("/ORMK.INI"), topBefore);
    // Restores the working folder that the other tests rely on.
    QDir::setCurrent(QString::fromStdString(dir_.string()));
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeReadIsSaidAndKept)
{
    // A FIFO in place of the settings file is refused without blocking. Its box is shown again at
    // the next write, and the FIFO is left in place.
    ASSERT_EQ(::mkfifo((dir_ / "ORMK.INI").c_str(), 0600), 0);
    window = std::make_unique<app::DWMAIN>(state);
    window->runCommand(QStringLiteral("MTDINIT"), [&] { window->MTDINIT(); });
    const std::string said = "Impossibile leggere il file delle impostazioni (Il percorso non indica un file ma una "
                             "FIFO, un dispositivo o un socket): \""
        + (dir_ / "ORMK.INI").string() + "\"";
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].toStdString(), said);
    window->CB1->click();
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[1].toStdString(), said);
    EXPECT_TRUE(fs::is_fifo(dir_ / "ORMK.INI"));
}

// A chosen folder whose name has a line feed or a carriage return is refused by both choosers. The
// box shows each break as ↵, and neither the stored settings nor the fields change.
TEST_F(SettingsTest, TheFolderChoosersRefuseAFolderWithALineBreak)
{
    writeIni("[STP1]\nSLE0=" + root + "\nSLE1=/Cantiere A\n");
    auto& w = start();
    const std::string odd[] = {root + "/DATI/Cantiere\nB", root + "/DATI/Cantiere\rB"};
    for (const auto& folder : odd) {
        fs::create_directories(folder);
        // Pointers to member functions let the same checks run for both the root chooser and the
        // dossier chooser.
        for (auto choose : {&app::DWMAIN::PBDIR0, &app::DWMAIN::PBDIR1}) {
            vendrik::MessageBoxLog::clear();
            framework::FolderChooserScript::queueAnswer(QString::fromStdString(folder));
            (w.*choose)();
            ASSERT_EQ(vendrik::MessageBoxLog::shown().size(), 1u);
            const auto& box = vendrik::MessageBoxLog::shown()[0];
            QString shown = QString::fromStdString(folder);
            shown.replace(u'\r', u'\u21b5').replace(u'\n', u'\u21b5');
            EXPECT_EQ(box.text, "La cartella \"" + shown
                          + "\" ha un a capo (\u21b5) nel nome, che il file delle impostazioni non può "
                            "conservare.\r\nScegliere un'altra cartella.");
            EXPECT_EQ(box.type, vendrik::mb::Exclamation);
            EXPECT_EQ(setting("SLE0"), root);
            EXPECT_EQ(setting("SLE1"), "/Cantiere A");
            EXPECT_EQ(w.SLEDIR0->text().toStdString(), root);
            EXPECT_EQ(w.SLEDIR1->text().toStdString(), "/Cantiere A");
        }
    }
}

} // namespace
