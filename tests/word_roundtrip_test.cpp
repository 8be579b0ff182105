// Open, change, save and reopen: what was written reads back, the rest of the package is
// untouched, and a save that fails leaves the old file as it was.
#include "data/docbuilder/docbuilder.h"
#include "runtime/atomic_write.h"
#include "tests/test_support.h"
#include "wordauto/opc/package.h"
#include "wordauto/word.h"

#include <gtest/gtest.h>

using namespace wordauto;
using namespace testsupport;
namespace db = docbuilder;

namespace {

// Builds a protected form with a header row, three numbered rows and a notes paragraph; its form
// fields are t1c001, t1c002, t1f003, t1c003 and note1, five in all.
db::Document checkList()
{
    db::Document d;
    d.protectForms = true;
    d.pageNumberFooter = true;
    d.body = {
        "Lista di controllo 1.01.01",
        db::table({
            db::row({db::bold("N."), db::bold("Voce"), db::bold("Esito")}),
            db::row({"001", " con spazi ", db::CheckBox{"t1c001", true, "Recinzione", "001003"}}),
            db::row({"002", db::cell({"prima", "seconda"}), db::CheckBox{"t1c002", false}}),
            db::row({"003", db::TextField{"t1f003", "Rossi"}, db::CheckBox{"t1c003", false}}),
        }),
        db::para({"Note: ", db::TextField{"note1", ""}}),
    };
    return d;
}

class RoundTripTest : public TempDirTest {};

TEST_F(RoundTripTest, ChangesSurviveSaveAsAndTheRestStaysByteIdentical)
{
    const std::string original = path("1.01.01.DOC");
    db::write(checkList(), original);
    const std::string saved = path("copia.doc");
    {
        DOC_Application app;
        auto doc = app.Documents().Open(original, false, false);
        auto table = doc.Tables().Item(1);
        // The "\r" splits the cell into two paragraphs; read back, the text keeps the "\r" and
        // gains the end-of-cell "\r\x07".
        table.Cell(2, 2).Range().Text_("modificata\rsu due righe");
        // Adds a row before row 3, which makes five rows: the new, empty one is row 3 and the
        // "002" row moves to row 4.
        auto added = table.Rows().Add(table.Rows().Item(3));
        (void)added;
        table.Cell(3, 1).Range().Text_("nuova");
        // Field names are looked up without regard to case: "T1C002" is read back below as
        // "t1c002".
        doc.FormFields().Item("T1C002").CheckBox().Value(true);
        doc.FormFields().Item("t1f003").Result("Bianchi");
        doc.FormFields().Item("note1").Result("tutto a posto");
        doc.SaveAs(saved);
        doc.Close(0);
        app.Quit(0);
    }
    // The saved file must first pass a zip integrity test.
    ASSERT_TRUE(unzipTestPasses(saved));

    DOC_Application app;
    auto doc = app.Documents().Open(saved, false, true);
    auto table = doc.Tables().Item(1);
    EXPECT_EQ(table.Rows().Count(), 5);
    EXPECT_EQ(table.Cell(2, 2).Range().Text_(), "modificata\rsu due righe\r\x07");
    EXPECT_EQ(table.Cell(3, 1).Range().Text_(), "nuova\r\x07");
    EXPECT_EQ(table.Cell(3, 3).Range().Text_(), "\r\x07"); // the copied row is empty
    EXPECT_EQ(table.Cell(4, 2).Range().Text_(), "prima\rseconda\r\x07");
    EXPECT_EQ(table.Cell(2, 1).Range().Text_(), "001\r\x07");
    auto fields = doc.FormFields();
    ASSERT_EQ(fields.Count(), 5);
    EXPECT_TRUE(fields.Item("t1c001").CheckBox().Value());
    EXPECT_TRUE(fields.Item("t1c002").CheckBox().Value());
    EXPECT_FALSE(fields.Item("t1c003").CheckBox().Value());
    EXPECT_EQ(fields.Item("t1f003").Result(), "Bianchi");
    EXPECT_EQ(fields.Item("note1").Result(), "tutto a posto");
    // Status and help text come from the check box's definition and survive the rewrite.
    EXPECT_EQ(fields.Item("t1c001").StatusText(), "Recinzione");
    EXPECT_EQ(fields.Item("t1c001").HelpText(), "001003");
    EXPECT_EQ(doc.ProtectionType(), wdAllowOnlyFormFields);

    // Only the main story was rewritten; every other part is the original's, byte for byte.
    auto before = opc::Package::open(original);
    auto after = opc::Package::open(saved);
    EXPECT_EQ(before.partNames(), after.partNames());
    for (const auto& name : before.partNames()) {
        // The main story is the one part allowed to differ.
        if (name == "word/document.xml")
            continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(before.part(name), after.part(name));
    }
}

TEST_F(RoundTripTest, WhitespaceOnlyRunsSurviveARewrite)
{
    const std::string file = path("spazi.doc");
    db::write(checkList(), file);
    const std::string saved = path("spazi2.doc");
    {
        DOC_Application app;
        auto doc = app.Documents().Open(file, false, false);
        // Writes a run of a single space next to the untouched " con spazi "; both need
        // xml:space="preserve", without which XML readers may drop the spaces.
        doc.Tables().Item(1).Cell(4, 1).Range().Text_(" ");
        doc.SaveAs(saved);
        app.Quit(0);
    }
    const std::string xml = opc::Package::open(saved).part("word/document.xml");
    EXPECT_NE(xml.find("<w:t xml:space=\"preserve\"> </w:t>"), std::string::npos);
    EXPECT_NE(xml.find("<w:t xml:space=\"preserve\"> con spazi </w:t>"), std::string::npos);

    DOC_Application app;
    auto doc = app.Documents().Open(saved, false, true);
    // Read back, the space-only cell keeps its space before the end-of-cell mark.
    EXPECT_EQ(doc.Tables().Item(1).Cell(4, 1).Range().Text_(), " \r\x07");
    EXPECT_EQ(doc.Tables().Item(1).Cell(2, 2).Range().Text_(), " con spazi \r\x07");
}

TEST_F(RoundTripTest, CloseSavingWritesTheChangesToTheSameFile)
{
    const std::string file = path("2.01.01.doc");
    db::write(checkList(), file);
    {
        DOC_Application app;
        auto doc = app.Documents().Open(file, false, false);
        // Looked up by index: the second form field in document order is t1c002, as the check at
        // the end confirms.
        doc.FormFields().Item(2).CheckBox().Value(true);
        // Closing the collection with wdSaveChanges saves the document to its own file and closes
        // it.
        app.Documents().Close(wdSaveChanges);
        EXPECT_EQ(app.Documents().Count(), 0);
        app.Quit();
    }
    DOC_Application app;
    EXPECT_TRUE(app.Documents().Open(file, false, true).FormFields().Item("t1c002").CheckBox().Value());
}

TEST_F(RoundTripTest, ASaveThatFailsMidwayLeavesTheOldFileAsItWas)
{
    const std::string file = path("3.01.01.doc");
    db::write(checkList(), file);
    const std::string before = readFile(file);

    DOC_Application app;
    auto doc = app.Documents().Open(file, false, false);
    const auto listingBefore = listing(); // the list and its owner file
    doc.FormFields().Item("t1f003").Result("da perdere?");
    for (std::size_t failAt : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(failAt);
        // The hook receives the bytes written so far: with failAt 0 it throws on its first call,
        // and with 1 once any byte has been written.
        vendrik::setWriteFaultHook([failAt](std::size_t written) {
            if (written >= failAt)
                throw std::runtime_error("disco pieno");
        });
        try {
            app.Documents().Close(wdSaveChanges);
            ADD_FAILURE() << "the save should have failed";
        } catch (const WordError& e) {
            // The error must name the file that could not be saved.
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
        vendrik::setWriteFaultHook(nullptr);
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(listing(), listingBefore); // no temporary file left behind
        // The document stays open with its change, so nothing is lost.
        ASSERT_EQ(app.Documents().Count(), 1);
        EXPECT_EQ(app.ActiveDocument().FormFields().Item("t1f003").Result(), "da perdere?");
    }
    // With the hook cleared, the same close now saves, and the change reaches disk.
    app.Documents().Close(wdSaveChanges);
    DOC_Application again;
    EXPECT_EQ(again.Documents().Open(file, false, true).FormFields().Item("t1f003").Result(),
              "da perdere?");
}

TEST_F(RoundTripTest, TheExtensionDoesNotMatter)
{
    // The names differ only in extension, including upper case and .docx, and each must open with
    // all five fields.
    for (const char* name : {"a.doc", "b.DOC", "c.dot", "d.docx"}) {
        SCOPED_TRACE(name);
        db::write(checkList(), path(name));
        DOC_Application app;
        auto doc = app.Documents().Open(path(name), false, true);
        // Name is the file name alone, with the extension kept as given.
        EXPECT_EQ(doc.Name(), name);
        EXPECT_EQ(doc.FormFields().Count(), 5);
        app.Quit(0);
    }
}

TEST_F(RoundTripTest, EachPackageIsReadThroughItsOwnRelationships)
{
    // Two packages whose relationship parts are as long as each other but name different main
    // parts; the second keeps the first's main part under the old name as a decoy.
    const auto rels = [](const std::string& target) {
        // "word/document.xml" and "word/documenX.xml" have the same length, so both relationship
        // parts come out the same size.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships xmlns="
               "\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
               "Id=\"rId1\" Type=\""
               + std::string(opc::reltype::officeDocument) + "\" Target=\"" + target + "\"/></Relationships>";
    };
    db::write(checkList(), path("src.doc"));
    auto a = opc::Package::open(path("src.doc"));
    a.setPart("_rels/.rels", rels("word/document.xml"));
    a.saveAs(path("a.doc"));
    auto b = opc::Package::open(path("src.doc"));
    std::string renamed = b.part("word/document.xml");
    // Renaming every t1f003 in b's main part makes the bookmark names tell which main part an open
    // read.
    for (auto at = renamed.find("t1f003"); at != std::string::npos; at = renamed.find("t1f003", at))
        renamed.replace(at, 6, "t9f003");
    b.setPart("word/documenX.xml", renamed);
    // The new part takes the old main part's content type.
    b.setOverride("word/documenX.xml", b.contentType("word/document.xml"));
    b.setPart("_rels/.rels", rels("word/documenX.xml"));
    b.saveAs(path("b.doc"));

    DOC_Application app;
    // One application opens the files in turn, b twice in a row and a after b, so each open must
    // follow its own package's relationships.
    for (const char* name : {"a.doc", "b.doc", "b.doc", "a.doc"}) {
        SCOPED_TRACE(name);
        auto doc = app.Documents().Open(path(name), false, true);
        const bool isB = std::string(name) == "b.doc";
        EXPECT_EQ(doc.Bookmarks().Exists("t9f003"), isB);
        EXPECT_EQ(doc.Bookmarks().Exists("t1f003"), !isB);
        doc.Close(0);
    }
}

} // namespace
