// The document window on a list it may not save over: opened read-only, held by another
// program, or changed on disk since it was read. The window says so, Salva asks for another
// name, the file stays as it was; recovery copies keep its typing and say when they fail; and
// an edited field's cell keeps its borders.
#include "data/docbuilder/docbuilder.h"
#include "runtime/msgbox.h"
#include "tests/test_support.h"
#include "wordauto/doc/doc_recovery.h"
#include "wordauto/window/document_window.h"
#include "wordauto/window/page_view.h"
#include "wordauto/window/recovery.h"
#include "wordauto/word.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace testsupport;
namespace db = docbuilder;
using wordauto::DOC_Application;
using wordauto::window::DocumentWindow;
using wordauto::window::PageView;

namespace {

// Builds the list each test starts from: a heading and a two-row table whose third cells hold the
// text field t1f001 and the check box t1c002, with forms protection on. Field 0 of the view is
// t1f001, because what type() enters through fieldRect(0) is later read back under that name.
db::Document list()
{
    db::Document d;
    d.protectForms = true;
    d.body = {db::Paragraph("Lista 1.02.02"),
              db::table({db::row({"1.001", "Parapetti", db::para({db::TextField{"t1f001", "", "Rilievo"}})}),
                         db::row({"1.002", "Scale", db::para({db::CheckBox{"t1c002", false, "Scale"}})})})};
    return d;
}

class ReadOnlyWindowTest : public TempDirTest {
protected:
    // XDG_CACHE_HOME points into the temp folder so that recovery copies land under path("cache").
    // The prompt lambdas read and record fixture fields, so a test steers the answers by setting
    // closeAnswer or saveAsAnswer before it saves, and checks proposedNames or recoveryAsked
    // afterwards. `original` keeps the list's bytes so a test can show the file was never written.
    void SetUp() override
    {
        TempDirTest::SetUp();
        ::setenv("XDG_CACHE_HOME", path("cache").c_str(), 1);
        // The log is emptied here, so boxes shown while a window opens are counted too, as the
        // held-list test expects; tests that count only a save's boxes clear the log again first.
        vendrik::MessageBoxLog::reset();
        vendrik::MessageBoxLog::setScripted(true);
        DOC_Application::SetSavePrompt([this](const std::string&) { return closeAnswer; });
        DOC_Application::SetSaveAsPrompt([this](const std::string& proposed) {
            proposedNames.push_back(proposed);
            return saveAsAnswer;
        });
        DOC_Application::SetRecoveryPrompt([this](const std::string& name) {
            recoveryAsked.push_back(name);
            return true;
        });
        file = path("1.02.02.DOC");
        db::write(list(), file);
        original = readFile(file);
    }
    // Any running instance quits without saving, and deferred deletes are delivered so objects
    // queued with deleteLater go before the fixture does. The prompts are cleared because their
    // lambdas capture `this`.
    void TearDown() override
    {
        if (word && word->IsRunning())
            word->Quit(wordauto::wdDoNotSaveChanges);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DOC_Application::SetSavePrompt({});
        DOC_Application::SetSaveAsPrompt({});
        DOC_Application::SetRecoveryPrompt({});
        vendrik::MessageBoxLog::reset();
        ::unsetenv("XDG_CACHE_HOME");
        TempDirTest::TearDown();
    }

    // emplace destroys any earlier instance before it starts a new visible one. The third Open
    // argument is the read-only flag. Exactly one document window is expected; null is returned
    // when there is none, so callers can ASSERT_NE and stop.
    DocumentWindow* openInWindow(bool readOnly)
    {
        word.emplace();
        word->Visible(true);
        word->Documents().Open(file, false, readOnly);
        QApplication::processEvents(); // what the window says once it shows
        const auto windows = wordauto::window::documentWindows();
        EXPECT_EQ(windows.size(), 1u);
        return windows.empty() ? nullptr : windows.front();
    }

    // A click on the centre of field 0 opens its inline editor. End puts the cursor after any
    // existing result, so " e scale" after "Varchi aperti" gives "Varchi aperti e scale". A failed
    // ASSERT here returns only from this helper, not from the test.
    static void type(DocumentWindow* w, const char* text)
    {
        PageView* view = w->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->fieldRect(0).center());
        ASSERT_TRUE(view->editor()->isVisible());
        QTest::keyClick(view->editor(), Qt::Key_End);
        QTest::keyClicks(view->editor(), text);
    }

    // A separate instance opens the file read-only, so the value comes from what is on disk and
    // not from the window's unsaved state.
    std::string fieldOf(const std::string& path)
    {
        DOC_Application reader;
        const std::string value = reader.Documents().Open(path, false, true).FormFields().Item("t1f001").Result();
        reader.Quit(0);
        return value;
    }

    static std::vector<QString> boxTexts()
    {
        std::vector<QString> out;
        for (const auto& box : vendrik::MessageBoxLog::shown())
            out.push_back(box.text);
        return out;
    }

    // Mirrors Qt's placeholder rule: when the title holds "[*]", the placeholder becomes "*" while
    // the window is modified and vanishes otherwise. For example, after typing the title reads
    // "1.02.02.DOC (sola lettura)* - Quarvello".
    static QString shownTitle(DocumentWindow* w)
    {
        return w->windowTitle().replace(QStringLiteral("[*]"), w->isWindowModified() ? QStringLiteral("*") : QString());
    }

    // Optional, so openInWindow can start a fresh instance and TearDown can tell whether one was
    // ever made.
    std::optional<DOC_Application> word;
    std::string file;
    std::string original;
    wordauto::SaveAnswer closeAnswer = wordauto::SaveAnswer::Cancel;
    std::string saveAsAnswer; // empty: Annulla
    std::vector<std::string> proposedNames;
    std::vector<std::string> recoveryAsked;
};

TEST_F(ReadOnlyWindowTest, TheTitleSaysReadOnlyAndSalvaStaysEnabled)
{
    DocumentWindow* w = openInWindow(true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(shownTitle(w), QStringLiteral("1.02.02.DOC (sola lettura) - Quarvello"));
    EXPECT_TRUE(w->saveAction()->isEnabled());
    type(w, "Varchi");
    EXPECT_EQ(shownTitle(w), QStringLiteral("1.02.02.DOC (sola lettura)* - Quarvello"));
}

// Each case opens a fresh read-only window and types. The save must show exactly one box naming
// the read-only state and the path, then offer Salva con nome under the list's own path. Because
// saveAsAnswer is empty, the window, its typing and the file's bytes must all stay as they were.
TEST_F(ReadOnlyWindowTest, EveryWayToSaveSaysWhyAndAnnullaKeepsTheTyping)
{
    struct Case {
        const char* what;
        std::function<void(DocumentWindow*)> save;
    };
    const Case cases[] = {
        {"Salva", [](DocumentWindow* w) { w->saveAction()->trigger(); }},
        {"Ctrl+S", [](DocumentWindow* w) { QTest::keyClick(w->view()->editor(), Qt::Key_S, Qt::ControlModifier); }},
        {"Sì at the close",
         [this](DocumentWindow* w) {
             // Answering Sì at the close takes the same read-only route. The window must still
             // exist after the deferred deletes, so cancelling Salva con nome also cancels the
             // close.
             closeAnswer = wordauto::SaveAnswer::Yes;
             w->closeAction()->trigger();
             QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        proposedNames.clear();
        DocumentWindow* w = openInWindow(true);
        ASSERT_NE(w, nullptr);
        // Ctrl+S is sent as a key press to the editor, and the window is made active so that its
        // shortcut can take it.
        QApplication::setActiveWindow(w);
        type(w, "Varchi aperti");
        // Clearing here limits the one-box count to what the save shows, not what the open showed.
        vendrik::MessageBoxLog::clear();
        c.save(w);
        ASSERT_EQ(boxTexts().size(), 1u);
        EXPECT_TRUE(boxTexts()[0].contains(QStringLiteral("aperto in sola lettura")));
        EXPECT_TRUE(boxTexts()[0].contains(QString::fromStdString(file)));
        // Salva con nome, in the list's folder with its name.
        EXPECT_EQ(proposedNames, std::vector<std::string>{file});
        ASSERT_EQ(wordauto::window::documentWindows().size(), 1u);
        EXPECT_TRUE(w->isWindowModified());
        EXPECT_EQ(word->ActiveDocument().FormFields().Item("t1f001").Result(), "Varchi aperti");
        EXPECT_EQ(readFile(file), original);
        word->Quit(wordauto::wdDoNotSaveChanges);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Restored so the next case's close prompt answers Annulla again.
        closeAnswer = wordauto::SaveAnswer::Cancel;
    }
    EXPECT_EQ(readFile(file), original);
}

TEST_F(ReadOnlyWindowTest, SavedUnderANewNameTheTypingOpensAgain)
{
    DocumentWindow* w = openInWindow(true);
    ASSERT_NE(w, nullptr);
    type(w, "Varchi aperti");
    saveAsAnswer = path("1.02.02 copia.DOC");
    w->saveAction()->trigger();
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_EQ(shownTitle(w), QStringLiteral("1.02.02 copia.DOC - Quarvello"));
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(fieldOf(saveAsAnswer), "Varchi aperti");

    // Saved under the list's own name, it stays as it was.
    type(w, " e scale");
    // Pointing Salva con nome at the list would write over it, but the window now follows the
    // writable copy and saves there without asking, as the two checks below show.
    saveAsAnswer = file;
    w->saveAction()->trigger(); // the copy is no longer read-only
    EXPECT_EQ(fieldOf(path("1.02.02 copia.DOC")), "Varchi aperti e scale");
    EXPECT_EQ(readFile(file), original);
}

TEST_F(ReadOnlyWindowTest, AListHeldByAnotherInstanceSaysWhoHoldsItAndIsNeverWritten)
{
    // The first instance opens the list for editing. The window's own open must then fall back to
    // read-only, with one box saying who holds the file.
    DOC_Application holder;
    holder.Documents().Open(file, false, false);
    DocumentWindow* w = openInWindow(false);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_TRUE(boxTexts()[0].contains(QStringLiteral("è aperto per la modifica da ")));
    EXPECT_TRUE(shownTitle(w).contains(QStringLiteral("(sola lettura)")));
    type(w, "Varchi aperti");
    w->saveAction()->trigger();
    EXPECT_EQ(proposedNames, std::vector<std::string>{file});
    EXPECT_EQ(readFile(file), original);
    holder.Quit(0);
}

TEST_F(ReadOnlyWindowTest, AFileChangedOnDiskIsNotReplacedAndAnotherNameIsOffered)
{
    DocumentWindow* w = openInWindow(false);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(shownTitle(w).contains(QStringLiteral("sola lettura")));
    type(w, "Varchi aperti");
    db::Document other = list();
    other.title = "Salvato da un altro programma";
    // Another version is written behind the window's back, and `theirs` keeps its bytes to show
    // that the save leaves them untouched.
    db::write(other, file);
    const std::string theirs = readFile(file);
    vendrik::MessageBoxLog::clear();
    QApplication::setActiveWindow(w);
    QTest::keyClick(w->view()->editor(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_TRUE(boxTexts()[0].contains(QStringLiteral("modificato da un altro programma")));
    EXPECT_EQ(proposedNames, std::vector<std::string>{file});
    EXPECT_EQ(readFile(file), theirs);
    EXPECT_TRUE(w->isWindowModified());
}

TEST_F(ReadOnlyWindowTest, TheTypingOfAReadOnlyListIsRecoveredAfterACrash)
{
    DocumentWindow* w = openInWindow(true);
    ASSERT_NE(w, nullptr);
    type(w, "Varchi aperti");
    // One tick of the recovery keeper writes the copy of the typed, unsaved list.
    wordauto::window::recoveryKeeper().tick();
    const std::string copy = wordauto::detail::recoveryCopyPath(file);
    ASSERT_TRUE(fs::exists(copy));
    // The program dies here: its copy stays, which a close would have removed.
    const std::string copyBytes = readFile(copy);
    const std::string pathBytes = readFile(copy + ".path");
    word->Quit(wordauto::wdDoNotSaveChanges);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fs::create_directories(fs::path(copy).parent_path());
    writeFile(copy + ".path", pathBytes);
    writeFile(copy, copyBytes);

    // Reopening asks about recovery once, by file name. The prompt accepts, so the typing comes
    // back and the window shows as modified while the list's bytes stay as they were.
    w = openInWindow(true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(recoveryAsked, std::vector<std::string>{"1.02.02.DOC"});
    EXPECT_EQ(word->ActiveDocument().FormFields().Item("t1f001").Result(), "Varchi aperti");
    EXPECT_EQ(shownTitle(w), QStringLiteral("1.02.02.DOC (sola lettura)* - Quarvello"));
    EXPECT_EQ(readFile(file), original);
}

TEST_F(ReadOnlyWindowTest, ARecoveryCopyThatFailsIsSaidOnceUntilOneSucceeds)
{
    DocumentWindow* w = openInWindow(false);
    ASSERT_NE(w, nullptr);
    type(w, "Varchi aperti");
    // Counting status-bar changes shows whether a failure that repeats is said again.
    QSignalSpy said(w->statusBar(), &QStatusBar::messageChanged);
    // The copies' folder cannot be made: a file stands in its place.
    fs::create_directories(path("cache"));
    writeFile(path("cache/quarvello"), "in the way");
    wordauto::window::recoveryKeeper().tick();
    ASSERT_EQ(said.count(), 1);
    EXPECT_TRUE(w->statusBar()->currentMessage().contains(QStringLiteral("copia di recupero di 1.02.02.DOC")));
    wordauto::window::recoveryKeeper().tick();
    EXPECT_EQ(said.count(), 1); // said once
    EXPECT_FALSE(w->statusBar()->currentMessage().isEmpty());

    // Once the blocking file is gone, the next tick succeeds: the message clears and the copy
    // exists.
    fs::remove(path("cache/quarvello"));
    wordauto::window::recoveryKeeper().tick();
    EXPECT_TRUE(w->statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(fs::exists(wordauto::detail::recoveryCopyPath(file)));

    // remove_all, because the successful tick has made a folder there.
    fs::remove_all(path("cache/quarvello"));
    writeFile(path("cache/quarvello"), "in the way again");
    wordauto::window::recoveryKeeper().tick();
    EXPECT_FALSE(w->statusBar()->currentMessage().isEmpty()); // a new failure is said again
}

TEST_F(ReadOnlyWindowTest, AMergedDocumentWhoseFolderCannotBeWrittenAsksAgainAndKeepsItsTyping)
{
    // The dossier folder's place is taken by a file: nothing can be written there.
    writeFile(path("fascicolo"), "in the way");
    db::write(list(), path("modello.dot"));
    word.emplace();
    word->Visible(true);
    // A document added from the template has no file yet; its proposed name lies inside
    // "fascicolo", which is a plain file, so no save there can succeed.
    auto merged = word->Documents().Add(path("modello.dot"));
    merged.ProposedFullName(path("fascicolo/_Fascicolo.doc"));
    const auto windows = wordauto::window::documentWindows();
    ASSERT_EQ(windows.size(), 1u);
    DocumentWindow* w = windows.front();
    type(w, "Varchi aperti");

    saveAsAnswer = path("fascicolo/_Fascicolo.doc");
    vendrik::MessageBoxLog::clear();
    // The save offers the proposed name. Answering it fails with one box naming that path, the
    // window stays modified, and the blocking file keeps its text.
    w->saveAction()->trigger();
    EXPECT_EQ(proposedNames, std::vector<std::string>{saveAsAnswer});
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_TRUE(boxTexts()[0].contains(QString::fromStdString(saveAsAnswer)));
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_EQ(readFile(path("fascicolo")), "in the way");

    saveAsAnswer = path("_Fascicolo.doc");
    w->saveAction()->trigger();
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_EQ(fieldOf(saveAsAnswer), "Varchi aperti");
}

// Whether a dark line crosses the rows around `y` over the columns [left, right].
bool darkLineNear(const QImage& image, int y, int left, int right)
{
    // Scans rows y-2 to y+2. A row counts only when every pixel from left to right has a gray
    // level below 160, and rows outside the image never count. For example, with y = 0, rows -2
    // and -1 are skipped.
    for (int row = y - 2; row <= y + 2; ++row) {
        bool dark = row >= 0 && row < image.height();
        for (int x = left; dark && x <= right; ++x)
            dark = qGray(image.pixel(x, row)) < 160;
        if (dark)
            return true;
    }
    return false;
}

TEST_F(ReadOnlyWindowTest, AnEditedFieldsCellKeepsItsBorders)
{
    DocumentWindow* w = openInWindow(false);
    ASSERT_NE(w, nullptr);
    PageView* view = w->view();
    // finishEdit closes the previous zoom's editor. The scroll puts the field's top at
    // mid-viewport so the whole field is visible, which the ASSERT requires. The line test leaves
    // out two pixels at each end, where the cell's side borders meet the bottom one.
    for (int zoom : {75, 100, 150, 200}) {
        SCOPED_TRACE(zoom);
        view->finishEdit();
        view->setZoomPercent(zoom);
        auto* scroll = view->verticalScrollBar();
        scroll->setValue(scroll->value() + view->fieldRect(0).top() - view->viewport()->height() / 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->fieldRect(0).center());
        ASSERT_TRUE(view->editor()->isVisible());
        QTest::keyClicks(view->editor(), "Varchi");
        // The field's box ends on the cell's bottom border.
        const QRect field = view->fieldRect(0);
        ASSERT_TRUE(view->viewport()->rect().contains(field));
        EXPECT_TRUE(darkLineNear(view->viewport()->grab().toImage(), field.bottom(), field.left() + 2,
                                 field.right() - 2));
    }
}

} // namespace
