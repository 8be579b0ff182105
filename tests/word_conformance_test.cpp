// What the library accepts it can save, and what it saves a conforming parser reads: documents
// whose XML only a lenient parser lets through are refused at open naming the file and the part,
// or opened, filled, saved and read back by libxml2. The same documents given to the merge are
// refused naming the list, with nothing saved, or merged into a document libxml2 reads.
#include "tests/conforming_reader.h"
#include "tests/hostile_documents.h"
#include "tests/sample_root_fixture.h"
#include "tests/test_support.h"
#include "wordauto/opc/package.h"
#include "wordauto/word.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace wordauto;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

const std::string kField = field("f001", "Rossi");

// The main part with `body` in its body, the declaration and the root's opening tag as given.
std::string mainPart(const std::string& body, const std::string& declaration =
                                                  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
                     const std::string& rootAttributes = "", const std::string& afterRoot = "")
{
    return declaration + "<w:document xmlns:w=\"" + kWordNs + "\"" + rootAttributes + "><w:body>" + body
           + "</w:body></w:document>" + afterRoot;
}

std::string sectPr(const std::string& pgMarAttributes)
{
    return "<w:sectPr><w:pgMar w:top=\"1417\" " + pgMarAttributes + "/></w:sectPr>";
}

struct Case {
    const char* what;
    std::string mainXml;
    std::string cause; // in the WordError's text beside the file and the part; empty: it opens
    std::vector<Part> parts = {};
    std::string part = "word/document.xml"; // the part the WordError names
};

// A footer part of `xml`, reached from a section break of the body, so that a merge copies it.
Case footerPartCase(const char* what, const std::string& footer, const std::string& cause)
{
    const std::string body = "<w:p><w:pPr><w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId1\"/>"
                             "</w:sectPr></w:pPr></w:p>" + kField;
    return {what,
            mainPart(body, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
                     " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""),
            cause,
            {{"word/footer1.xml", opc::reltype::footer,
              "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml", footer}},
            "word/footer1.xml"};
}

// A footer with `text`, as footerPartCase.
Case footerCase(const char* what, const std::string& text, const std::string& cause, const std::string& prologue = "")
{
    return footerPartCase(what,
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + prologue + "<w:ftr xmlns:w=\"" + kWordNs
                              + "\"><w:p><w:r><w:t>" + text + "</w:t></w:r></w:p></w:ftr>",
                          cause);
}

// ASCII text as UTF-16 (little end first) with its byte order mark.
std::string utf16(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    for (const char c : ascii)
        out += std::string{c, '\0'};
    return out;
}

// A settings part with `xml` as it stands, which a fill of the body leaves as it was.
Case settingsCase(const char* what, const std::string& xml, const std::string& cause = "")
{
    return {what, mainPart(kField), cause, {settingsPart(xml)}, "word/settings.xml"};
}

std::vector<Case> cases()
{
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    return std::vector<Case>{
        // Characters XML does not allow, written as references where the open did not look.
        {"a surrogate reference in the declaration", mainPart(kField, "<?xml version=\"1.0&#xD800;\"?>"),
         "word/document.xml"},
        {"U+FFFE in the declaration", mainPart(kField, "<?xml version=\"1.0\" standalone=\"yes&#xFFFE;\"?>"),
         "word/document.xml"},
        {"a control character in the declaration", mainPart(kField, "<?xml version=\"1.0\" encoding=\"UTF-8&#1;\"?>"),
         "word/document.xml"},
        {"bytes that are not UTF-8 in the declaration",
         mainPart(kField, "<?xml version=\"1.0\" encoding=\"UTF-8\xFF\"?>"), "testo non codificato in UTF-8"},
        {"a surrogate reference in text", mainPart(field("f001", "a&#xDFFF;b")), "carattere di codice 57343 non ammesso"},
        {"U+FFFF in an attribute value", mainPart(kField + sectPr("w:footer=\"&#xFFFF;\"")),
         "carattere di codice 65535 non ammesso"},
        {"U+FFFE raw in text", mainPart(field("f001", "a\xEF\xBF\xBE")), "carattere di codice 65534 non ammesso"},
        {"a control character in text", mainPart(field("f001", "a\x1F")), "carattere di codice 31 non ammesso"},
        {"a control character behind what looks like CDATA in an attribute",
         mainPart(kField + sectPr("w:footer=\"70<![CDATA[&#1;8\"")), "carattere di codice 1 non ammesso"},
        {"a surrogate behind what looks like a comment in an attribute",
         mainPart(kField + sectPr("w:footer=\"7<!-- &#xD800;0\"")), "word/document.xml"},
        {"a control character in a namespace name", mainPart(kField, decl, " xmlns:x=\"urn:&#2;\""),
         "carattere di codice 2 non ammesso"},
        // Markup a conforming parser refuses.
        {"two root elements", mainPart(kField, decl, "", "<w:document/>"), "più di un elemento radice"},
        {"an element name that is not a qualified name",
         mainPart("<w:p><w:bookmarkStart: w:id=\"1\" w:name=\"x\"/></w:p>" + kField),
         "nome di elemento non valido \"w:bookmarkStart:\""},
        {"an element name with two colons", mainPart("<w:p><w:bookmark:bookmarkEnd w:id=\"3\"/></w:p>" + kField),
         "nome di elemento non valido"},
        {"an attribute name that is not a qualified name", mainPart("<w:p w:a:b=\"1\"/>" + kField),
         "nome di attributo non valido \"w:a:b\""},
        {"an element with an unbound prefix", mainPart("<x:p/>" + kField), "prefisso non dichiarato \"x\""},
        {"an attribute with an unbound prefix", mainPart("<w:p q:val=\"1\"/>" + kField), "prefisso non dichiarato \"q\""},
        {"a prefix bound only on a sibling", mainPart("<w:p xmlns:x=\"urn:x\"/><x:p/>" + kField),
         "prefisso non dichiarato \"x\""},
        {"an attribute given twice", mainPart("<w:p w:a=\"1\" w:a=\"2\"/>" + kField), "attributo ripetuto \"w:a\""},
        {"one attribute through two prefixes of one namespace",
         mainPart("<w:p xmlns:v=\"" + std::string(kWordNs) + "\" w:a=\"1\" v:a=\"2\"/>" + kField),
         "attributo ripetuto \"v:a\""},
        {"a prefix bound to nothing", mainPart(kField, decl, " xmlns:x=\"\""), "spazio dei nomi non valido"},
        {"a namespace name that is not a URI",
         mainPart(kField, decl, " xmlns:r=\"http://schemas.openxmlfo+mats.<w:ffData>org/officeDocu\""),
         "spazio dei nomi non valido"},
        {"a namespace name with an empty port", mainPart(kField, decl, " xmlns:x=\"http://schemas:/x\""),
         "spazio dei nomi non valido"},
        {"a namespace name with a port beyond any", mainPart(kField, decl, " xmlns:x=\"http://schemas:2147483648/x\""),
         "spazio dei nomi non valido"},
        {"a namespace name with an ampersand", mainPart(kField, decl, " xmlns:x=\"urn:a&amp;b\""),
         "spazio dei nomi non valido"},
        {"the xml prefix bound elsewhere", mainPart(kField, decl, " xmlns:xml=\"urn:x\""), "spazio dei nomi non valido"},
        {"a comment holding --", mainPart("<!-- uno -- due -->" + kField), "commento non valido"},
        {"a processing instruction named xml", mainPart(kField, decl, "", "<?xml version=\"1.0\"?>"),
         "word/document.xml"},
        {"a declaration named in capitals", mainPart(kField, "<?xmL version=\"1.0\" encoding=\"UTF-8\"?>"),
         "dichiarazione XML non valida"},
        {"an encoding whose dash is a carriage return", mainPart(kField, "<?xml version=\"1.0\" encoding=\"UTF\r8\"?>"),
         "codifica non ammessa"},
        {"an encoding the text is not in", mainPart(kField, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
         "codifica non ammessa \"ISO-8859-1\""},
        {"a DOCTYPE", mainPart(kField, decl + "<!DOCTYPE w:document>"), "dichiarazione DOCTYPE non ammessa"},
        footerCase("a DOCTYPE in a footer nobody has read yet", "&e;", "dichiarazione DOCTYPE non ammessa",
                   "<!DOCTYPE w:ftr [<!ENTITY e \"x\">]>"),
        footerPartCase("an encoding that is not UTF-8 in a footer nobody has read yet",
                       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><w:ftr xmlns:w=\"" + std::string(kWordNs)
                           + "\"/>",
                       "codifica non ammessa \"windows-1252\""),
        // The parser's refusal is told in the check's words, where the fault stands.
        footerCase("an end tag that does not match in a footer nobody has read yet", "x</w:r>\n</w:t>",
                   "il tag di chiusura \"w:r\" non corrisponde a \"w:t\", riga 1, colonna"),
        {"a declaration that does not end", mainPart(kField, "<?xml version=\"1.0\" encoding=\"UTF-8\""),
         "dichiarazione XML non valida, riga 1, colonna 1"},
        // What a lenient parser lets through that can still be written soundly.
        {"a raw < and > in an attribute value", mainPart(kField + sectPr("w:footer=\"7<0>8\"")), ""},
        {"a prefix declared on the body and used in a paragraph",
         "<w:document xmlns:w=\"" + std::string(kWordNs) + "\"><w:body xmlns:x=\"urn:x\"><w:p x:a=\"1\"/>" + kField
             + "</w:body></w:document>",
         ""},
        {"a prefix declared on the paragraph that uses it", mainPart("<w:p xmlns:x=\"urn:x\" x:a=\"1\"><x:b/></w:p>" + kField), ""},
        {"names and prefixes beyond ASCII", mainPart("<w:p xmlns:é=\"urn:e\" é:città=\"1\"/>" + kField), ""},
        {"]]> in text, a comment and a processing instruction",
         mainPart("<!-- nota --><?quarvello prova?>" + field("f001", "a]]&gt;b")), ""},
        footerCase("a control character in a footer nobody has read yet", "a&#2;b", "carattere di codice 2 non ammesso"),
        footerCase("a sound footer", "Pagina", ""),
        {"text after the root element, which is left out", mainPart(kField, decl, "", "coda"), ""},
        {"a line feed and a tab in an attribute value", mainPart(kField + sectPr("w:footer=\"70\n\t8\"")), ""},
        // The same in parts a fill leaves as they were: a save writes them anew, not as stored.
        settingsCase("text after the root of a part copied through", settingsXml("<w:zoom w:percent=\"100\"/>") + "coda"),
        settingsCase("a raw < in an attribute of a part copied through", settingsXml("<w:zoom w:percent=\"1<0\"/>")),
        settingsCase("]]> in the text of a part copied through", settingsXml("<w:x>a]]>b</w:x>")),
        settingsCase("a declaration after blanks in a part copied through", "  " + settingsXml("")),
        footerCase("]]> in a footer nobody has read yet", "a]]>b", ""),
        settingsCase("a part in UTF-16 whose declaration names no encoding a reader knows",
                     utf16("<?xml version=\"1.0\" encoding=\"UTF=8\"?><w:settings xmlns:w=\"" + std::string(kWordNs)
                           + "\"/>")),
    };
}

class ConformanceTest : public TempDirTest {};

// Opens the file for editing, fills the first field that takes a value and saves it; the
// WordError's text of the open, or nothing when it opened.
std::optional<std::string> openFillAndSave(const std::string& file)
{
    DOC_Application app;
    std::optional<std::string> refused;
    try {
        auto doc = app.Documents().Open(file, false, false);
        auto fields = doc.FormFields();
        for (int i = 1; i <= fields.Count(); ++i) {
            auto f = fields.Item(i);
            try {
                try {
                    f.CheckBox().Value(!f.CheckBox().Value());
                } catch (const WordError&) {
                    f.Result("Compilato");
                }
                break;
            } catch (const WordError&) {
                // a list without that entry, a result over several paragraphs: the next one
            }
        }
        doc.Save();
    } catch (const WordError& e) {
        refused = e.what();
    }
    app.Quit(0);
    return refused;
}

TEST_F(ConformanceTest, EachCaseIsRefusedNamingFileAndPartOrSavedAsXmlAConformingParserReads)
{
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.what);
        const std::string file = path("lista.doc");
        writeFile(file, package(c.mainXml, c.parts));
        const auto before = readFile(file);
        const auto refused = openFillAndSave(file);
        if (!c.cause.empty()) {
            ASSERT_TRUE(refused) << "opened";
            EXPECT_NE(refused->find("Il documento è danneggiato (XML non valido in " + c.part + ": "),
                      std::string::npos)
                << *refused;
            EXPECT_NE(refused->find(c.cause), std::string::npos) << *refused;
            EXPECT_NE(refused->find(file), std::string::npos) << *refused;
            EXPECT_EQ(readFile(file), before);
            continue;
        }
        ASSERT_FALSE(refused) << *refused;
        const std::string saved = readFile(file);
        EXPECT_NE(saved, before);
        EXPECT_EQ(packageConformanceFault(saved), std::nullopt);
        DOC_Application app;
        auto reread = app.Documents().Open(file, false, true);
        EXPECT_EQ(reread.FormFields().Item("f001").Result(), "Compilato");
        reread.Close(wdDoNotSaveChanges);
        // Saved untouched, nothing is copied through as a lenient reading took it either.
        writeFile(file, before);
        app.Documents().Open(file, false, false).Save();
        EXPECT_EQ(packageConformanceFault(readFile(file)), std::nullopt);
        app.Quit(0);
    }
}

// The inputs the package fuzzer once stopped on, kept in the repository.
std::vector<fs::path> fuzzFindings()
{
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(QUARVELLO_SOURCE_DIR) / "fuzz/regressions/package_reader"))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(ConformanceTest, EachFuzzFindingIsRefusedNamingFileAndPartOrSavedSoundly)
{
    const auto files = fuzzFindings();
    ASSERT_GE(files.size(), 8u);
    for (const auto& finding : files) {
        SCOPED_TRACE(finding.filename().string());
        const std::string file = path("lista.doc");
        const std::string input = readFile(finding);
        writeFile(file, input);
        const auto refused = openFillAndSave(file);
        if (refused) {
            // Mostly "XML non valido in" a part; some findings are of parts no open reaches.
            EXPECT_TRUE(refused->starts_with("Il documento è danneggiato (")) << *refused;
            EXPECT_NE(refused->find(file), std::string::npos) << *refused;
            EXPECT_EQ(readFile(file), input);
            continue;
        }
        EXPECT_EQ(packageConformanceFault(readFile(file)), std::nullopt);
    }
}

// The merge takes in each document as a list of the sample dossier, between two sound lists.
class ConformanceMergeTest : public SampleRootTest {
protected:
    void SetUp() override
    {
        SampleRootTest::SetUp();
        engine.FNZLOAD();
        merged = folder + "/_Fascicolo.doc";
    }

    // Merges the first list, the given document and the third; the WordError's text, or
    // nothing when the merge completed.
    std::optional<std::string> merge(const std::string& list)
    {
        frame.boxes.clear();
        frame.progress.clear();
        frame.picker = [this, list](const std::string&) {
            state.aListPick = {folder + "/1.01.01.DOC", list, folder + "/1.01.03.DOC"};
            return engine::PickerEnd::Done;
        };
        std::optional<std::string> refused;
        try {
            engine.FNZLISTWRD();
        } catch (const WordError& e) {
            refused = e.what();
        }
        if (engine.oWord && engine.oWord->IsRunning())
            engine.oWord->Quit(0);
        return refused;
    }

    std::string merged;
};

TEST_F(ConformanceMergeTest, ARefusedListStopsTheMergeNamingItAndAnAcceptedOneMergesSoundly)
{
    struct Input {
        std::string what;
        std::string bytes;
        std::optional<bool> refused; // nothing: either way, as long as it is done soundly
    };
    std::vector<Input> inputs;
    for (const auto& c : cases())
        inputs.push_back({c.what, package(c.mainXml, c.parts), !c.cause.empty()});
    for (const auto& f : fuzzFindings()) {
        // A finding even a read-only open refuses is refused by the merge as well; one it opens
        // may still bring a part the merge would copy and refuses.
        const std::string probe = path("probe.doc");
        writeFile(probe, readFile(f));
        DOC_Application app;
        std::optional<bool> refused;
        try {
            app.Documents().Open(probe, false, true);
        } catch (const WordError&) {
            refused = true;
        }
        app.Quit(0);
        inputs.push_back({f.filename().string(), readFile(f), refused});
    }

    for (const auto& in : inputs) {
        SCOPED_TRACE(in.what);
        const std::string list = folder + "/1.01.02.DOC";
        writeFile(list, in.bytes);
        writeFile(merged, "fascicolo di ieri");
        const auto refused = merge(list);
        if (in.refused) {
            EXPECT_EQ(bool(refused), *in.refused) << (refused ? *refused : "merged");
        }
        if (refused) {
            EXPECT_NE(refused->find(list), std::string::npos) << *refused;
            EXPECT_EQ(readFile(merged), "fascicolo di ieri");
            continue;
        }
        ASSERT_FALSE(frame.boxes.empty());
        EXPECT_EQ(frame.boxes.back().text, "Operazione completata!");
        EXPECT_EQ(packageConformanceFault(readFile(merged)), std::nullopt);
    }
}

} // namespace
