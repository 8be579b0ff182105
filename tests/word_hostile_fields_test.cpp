// Field names and results as every reader reads them: whitespace in attribute values and line
// ends in text, read the way XML defines them and kept through a fill and a save; and a field
// whose result holds another field, which no write of the outer one may remove, through the
// object model or by typing in the document window.
#include "tests/conforming_reader.h"
#include "tests/hostile_documents.h"
#include "tests/test_support.h"
#include "wordauto/opc/package.h"
#include "wordauto/window/document_window.h"
#include "wordauto/window/page_view.h"
#include "wordauto/word.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <libxml/tree.h>

#include <ostream>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace wordauto;
using namespace testsupport;

namespace {

struct FieldReading {
    std::string name;
    std::string value;
    bool operator==(const FieldReading&) const = default;
};

// Matches on the local name only, so "val" finds w:val whatever its prefix. A null node and a
// missing attribute both give an empty string, which callers cannot tell apart.
std::string attributeOf(xmlNodePtr node, const char* local)
{
    for (xmlAttrPtr a = node ? node->properties : nullptr; a; a = a->next)
        if (std::strcmp(reinterpret_cast<const char*>(a->name), local) == 0) {
            // xmlNodeGetContent on an attribute gives its value as XML normalizes attribute
            // values. A literal TAB, CR or LF becomes one space, and CR LF first joins into a
            // single line end. Characters written as references stay as they are. So
            // "Nome\r\nCognome" reads "Nome Cognome", while "Nome&#9;Cognome" reads with a real
            // TAB.
            xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
            std::string out = v ? reinterpret_cast<const char*>(v) : "";
            xmlFree(v);
            return out;
        }
    return {};
}

// Only element children are compared, and the first match wins. A null node yields null, so
// lookups can be chained without checks.
xmlNodePtr childNamed(xmlNodePtr node, const char* local)
{
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(c->name), local) == 0)
            return c;
    return nullptr;
}

// A form field's value as the object model gives it: a check box "1" or "0", a drop-down its
// chosen entry; a text field's result is gathered from its runs.
std::string controlValue(xmlNodePtr ffData)
{
    // An explicit checked element wins over default. A state element with no val reads "" and so
    // counts as ticked. With neither element the box reads "0".
    if (xmlNodePtr box = childNamed(ffData, "checkBox")) {
        xmlNodePtr state = childNamed(box, "checked");
        if (!state)
            state = childNamed(box, "default");
        const std::string v = state ? attributeOf(state, "val") : "0";
        return state && v != "0" && v != "false" && v != "off" ? "1" : "0";
    }
    // Reached only for ffData that has no checkBox, and fieldChar calls this only when checkBox or
    // ddList is present. So list is non-null here. A missing result makes atol read "" as 0, the
    // first entry.
    xmlNodePtr list = childNamed(ffData, "ddList");
    const long chosen = std::atol(attributeOf(childNamed(list, "result"), "val").c_str());
    long i = 0;
    // Only listEntry elements are counted, and the post-increment compares before counting. With
    // entries {"No", "Sì…"} and chosen 1, the second is returned. An index past the last entry
    // gives "".
    for (xmlNodePtr e = list->children; e; e = e->next)
        if (e->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(e->name), "listEntry") == 0
            && i++ == chosen)
            return attributeOf(e, "val");
    return {};
}

// The form fields of a main part as libxml2 reads them, in document order. A text field's
// value is the text of the runs between its separate and its end.
class ConformingFields {
public:
    // XML_PARSE_NONET keeps the parse off the network, and XML_PARSE_HUGE lifts libxml2's size
    // limits. A failed parse records a test failure and leaves fields empty.
    explicit ConformingFields(const std::string& xml)
    {
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "document.xml", nullptr,
                                      XML_PARSE_NONET | XML_PARSE_HUGE);
        EXPECT_NE(doc, nullptr);
        if (!doc)
            return;
        visit(xmlDocGetRootElement(doc));
        xmlFreeDoc(doc);
        // Done only after the whole walk, because a text field's value grows run by run. Only a
        // value equal to the placeholder as a whole is cleared; one that merely contains it is
        // kept.
        for (auto& f : fields)
            if (f.value == kPlaceholder)
                f.value.clear();
    }

    // One entry per begin fldChar that carries ffData, in document order. Fields with no ffData
    // get no entry.
    std::vector<FieldReading> fields;

private:
    // A text result equal to exactly this byte string reads as empty, like an unfilled field.
    static constexpr const char* kPlaceholder = "\xE2\x80\x82\xE2\x80\x82\xE2\x80\x82\xE2\x80\x82\xE2\x80\x82";
    // One Open is pushed for every begin, even those of check boxes, drop-downs and fields without
    // ffData. This keeps each separate and end paired with its own begin when fields nest.
    struct Open {
        // Index into fields of the text form field this begin opened.
        std::size_t field; // npos: not a text field
        bool inResult = false;
    };
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // A preorder walk: an fldChar or t is handled before its children are visited. Recursion depth
    // follows the element nesting of the part.
    void visit(xmlNodePtr node)
    {
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            const std::string local = reinterpret_cast<const char*>(node->name);
            if (local == "fldChar")
                fieldChar(node);
            else if (local == "t")
                text(node);
            visit(node->children);
        }
    }

    // The open_ stack has the innermost field last. A separate or end with nothing open is ignored
    // rather than popping an empty stack.
    void fieldChar(xmlNodePtr node)
    {
        const std::string type = attributeOf(node, "fldCharType");
        if (type == "begin") {
            xmlNodePtr ffData = childNamed(node, "ffData");
            // A field counts as text when its ffData has neither checkBox nor ddList. Its value
            // starts empty and is filled by text().
            const bool text = ffData && !childNamed(ffData, "checkBox") && !childNamed(ffData, "ddList");
            if (ffData)
                fields.push_back({attributeOf(childNamed(ffData, "name"), "val"), text ? "" : controlValue(ffData)});
            // fields.size() - 1 is the entry just pushed. Non-text fields and fields without
            // ffData get npos so their results gather nothing.
            open_.push_back({text ? fields.size() - 1 : npos});
        } else if (type == "separate" && !open_.empty()) {
            open_.back().inResult = true;
        } else if (type == "end" && !open_.empty()) {
            open_.pop_back();
        }
    }

    // Text is appended to every open text field that is past its separate, not only the innermost.
    // For holding("esterno", innerField("interno", "Bianchi")), esterno gets "prima " + "Bianchi"
    // + " dopo" and interno gets "Bianchi". Element text has CR LF and lone CR read as LF, so
    // "riga\r\nseconda\rterza" becomes "riga\nseconda\nterza". instrText is not a t, so field
    // codes never count.
    void text(xmlNodePtr node)
    {
        xmlChar* v = xmlNodeGetContent(node);
        for (const auto& o : open_)
            if (o.field != npos && o.inResult)
                fields[o.field].value += reinterpret_cast<const char*>(v);
        xmlFree(v);
    }

    // Innermost field last.
    std::vector<Open> open_;
};

std::vector<FieldReading> conformingFields(const std::string& packageBytes)
{
    // Only word/document.xml is read; other parts of the package play no part in the reading.
    return ConformingFields(opc::Package::fromBytes(packageBytes, "letto.docx").part("word/document.xml")).fields;
}

// The fields as the object model reads them.
std::vector<FieldReading> modelFields(DOC_Document& doc)
{
    std::vector<FieldReading> out;
    auto fields = doc.FormFields();
    // FormFields is indexed from 1 to Count inclusive.
    for (int i = 1; i <= fields.Count(); ++i)
        out.push_back({fields.Item(i).Name(), fields.Item(i).Result()});
    return out;
}

// Names and entries are pasted into the markup without escaping. A case can therefore carry a
// literal TAB, a CR LF or a character reference straight into an attribute value. The field has a
// begin and an end but no separate.
std::string dropDown(const std::string& name, const std::vector<std::string>& entries, int chosen)
{
    std::string list;
    for (const auto& e : entries)
        list += "<w:listEntry w:val=\"" + e + "\"/>";
    return "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"" + name
           + "\"/><w:ddList><w:result w:val=\"" + std::to_string(chosen) + "\"/>" + list
           + "</w:ddList></w:ffData></w:fldChar></w:r><w:r><w:instrText> FORMDROPDOWN </w:instrText></w:r>"
             "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
}

// A text field `outer` whose result holds `inner` (markup of runs) between two texts.
std::string holding(const std::string& outer, const std::string& inner)
{
    // The two texts use xml:space="preserve" so the spaces next to the inner runs survive. The
    // outer result then reads "prima " + inner + " dopo".
    return "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"" + outer
           + "\"/><w:textInput/></w:ffData></w:fldChar></w:r><w:r><w:instrText> FORMTEXT </w:instrText></w:r>"
             "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t xml:space=\"preserve\">prima </w:t></w:r>"
           + inner + "<w:r><w:t xml:space=\"preserve\"> dopo</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
}

// A form text field as runs, to go inside another field's result.
std::string innerField(const std::string& name, const std::string& value)
{
    // Drops the leading "<w:p>" and the trailing "</w:p>", leaving only runs. A 100-character
    // paragraph gives substr(5, 89), ending before its last 6 characters.
    std::string p = field(name, value);
    return p.substr(std::strlen("<w:p>"), p.size() - std::strlen("<w:p></w:p>"));
}

// One shape of hostile name or result, described by what for the test name and report.
struct Case {
    const char* what;
    std::string body;
    // The test appends the empty field "compilato" after body, so it comes last in every reading.
    std::vector<FieldReading> read; // what every reader reads in `body`, the filled field left out
};

std::vector<Case> cases()
{
    // Literal whitespace in names folds to spaces, while references keep TAB and CR. Spaces at the
    // ends of a name are kept, since attribute values are not trimmed. The drop-down chooses index
    // 1, so its reading is the normalized second entry.
    return {
        {"a TAB in a name", field("Nome\tCognome", "Rossi"), {{"Nome Cognome", "Rossi"}}},
        {"CR LF in a name", field("Nome\r\nCognome", "Rossi"), {{"Nome Cognome", "Rossi"}}},
        {"a lone CR and an LF in a name", field("A\rB\nC", "Rossi"), {{"A B C", "Rossi"}}},
        {"spaces around a name", field("  Nome  ", ""), {{"  Nome  ", ""}}},
        {"a TAB by reference in a name", field("Nome&#9;Cognome", "Rossi"), {{"Nome\tCognome", "Rossi"}}},
        {"CR LF by reference in a name", field("A&#13;&#10;B", "Rossi"), {{"A\r\nB", "Rossi"}}},
        {"CR LF in a result", field("note", "riga\r\nseconda\rterza"), {{"note", "riga\nseconda\nterza"}}},
        {"a CR by reference in a result", field("note", "riga&#13;seconda"), {{"note", "riga\rseconda"}}},
        {"a TAB in a drop-down's entry", dropDown("esito", {"No", "Sì\tcon\r\nriserva"}, 1),
         {{"esito", "Sì con riserva"}}},
        {"a field in another's result", holding("esterno", innerField("interno", "Bianchi")),
         {{"esterno", "prima Bianchi dopo"}, {"interno", "Bianchi"}}},
    };
}

// gtest prints a failing parameter through this, showing its description instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class HostileFieldsTest : public TempDirTest, public ::testing::WithParamInterface<Case> {};

// Opened, another field filled, saved with Save and with SaveAs, opened again: the fields nobody
// set read as before, by libxml2 and by the object model alike, and every part is sound XML.
TEST_P(HostileFieldsTest, FieldsNobodySetReadTheSameAfterAFillAndASave)
{
    // The first check is on the package before any open. A later mismatch then points at the fill
    // or the save, not at the case's expectation.
    const Case& c = GetParam();
    const std::string original = package(documentXml(c.body + field("compilato", "")));
    std::vector<FieldReading> expected = c.read;
    expected.push_back({"compilato", ""});
    ASSERT_EQ(conformingFields(original), expected);

    const std::string saved = path("lista.doc");
    const std::string savedAs = path("copia.doc");
    writeFile(saved, original);
    {
        DOC_Application app;
        auto doc = app.Documents().Open(saved);
        EXPECT_EQ(modelFields(doc), expected);
        // Only "compilato" is written; every other field must come back as the case reads it.
        doc.FormFields().Item("compilato").Result("Rossi Mario");
        doc.Save();
        doc.SaveAs(savedAs);
        app.Quit(0);
    }
    // "compilato" is last, so back() is the field that was filled.
    expected.back().value = "Rossi Mario";
    // The file written by Save and the one written by SaveAs go through the same three checks.
    for (const auto& p : {saved, savedAs}) {
        SCOPED_TRACE(p);
        const std::string bytes = readFile(p);
        EXPECT_EQ(packageConformanceFault(bytes), std::nullopt);
        EXPECT_EQ(conformingFields(bytes), expected);
        DOC_Application app;
        auto again = app.Documents().Open(p, false, true);
        EXPECT_EQ(modelFields(again), expected);
        app.Quit(0);
    }
}

// gtest test names allow only letters, digits and underscores. Each other character becomes '_',
// so "CR LF in a name" gives "CR_LF_in_a_name".
INSTANTIATE_TEST_SUITE_P(Shapes, HostileFieldsTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// One kind of field placed inside the result of "esterno".
struct Nesting {
    const char* what;
    std::string inner;      // runs inside the result of the text field "esterno"
    std::string innerShown; // how the message names the inner field
};

void PrintTo(const Nesting& n, std::ostream* os) { *os << n.what; }

class NestedFieldTest : public TempDirTest, public ::testing::WithParamInterface<Nesting> {};

class NestedFieldTypingTest : public TempDirTest {
protected:
    // Objects queued with deleteLater during the test are destroyed before the base fixture's
    // teardown runs.
    void TearDown() override
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempDirTest::TearDown();
    }
};

// Writing the outer field's result would remove the field inside it: the write is refused,
// naming the document and both fields, and the document stays as it was.
TEST_P(NestedFieldTest, WritingTheOuterResultIsRefusedAndRemovesNothing)
{
    const Nesting& n = GetParam();
    const std::string original = package(documentXml(holding("esterno", n.inner) + field("altro", "x")));
    const std::string file = path("lista.doc");
    writeFile(file, original);
    DOC_Application app;
    auto doc = app.Documents().Open(file);
    // Snapshot taken before the write, so the refused write can be shown to have changed nothing.
    const auto before = modelFields(doc);
    try {
        // Must throw WordError; reaching the next line fails the test.
        doc.FormFields().Item("esterno").Result("nuovo");
        ADD_FAILURE() << "the outer field's result was written";
    } catch (const WordError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("esterno"), std::string::npos) << text;
        // The inner field appears as its name, its instruction in braces, or "senza nome" when it
        // has none.
        EXPECT_NE(text.find(n.innerShown), std::string::npos) << text;
        EXPECT_NE(text.find(file), std::string::npos) << text;
    }
    EXPECT_EQ(modelFields(doc), before);
    // A refused write must also leave the document unmarked as changed.
    EXPECT_TRUE(doc.Saved());
    doc.Save();
    app.Quit(0);
    // After a save, the file must still read as the original package reads.
    EXPECT_EQ(conformingFields(readFile(file)), conformingFields(original));
}

// Named with spaces turned into underscores, e.g. "form field" becomes "form_field".
INSTANTIATE_TEST_SUITE_P(
    Inner, NestedFieldTest,
    ::testing::Values(
        Nesting{"form field", innerField("interno", "Bianchi"), "interno"},
        Nesting{"simple field", "<w:fldSimple w:instr=\"PAGE\"><w:r><w:t>1</w:t></w:r></w:fldSimple>", "{PAGE}"},
        Nesting{"unnamed field",
                "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> DATE </w:instrText></w:r>"
                "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>oggi</w:t></w:r>"
                "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>",
                "senza nome"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

// Typed into the outer field in the document window: the typing cannot reach the result, and
// the inner field stays, in the window's document and in what the window saves.
TEST_F(NestedFieldTypingTest, TypingIntoTheOuterFieldKeepsTheInnerOne)
{
    const std::string original =
        package(documentXml(holding("esterno", innerField("interno", "Bianchi")) + field("altro", "x")));
    const std::string file = path("lista.doc");
    writeFile(file, original);
    DOC_Application app;
    app.Documents().Open(file);
    app.Visible(true);
    const auto windows = wordauto::window::documentWindows();
    ASSERT_EQ(windows.size(), 1u);
    wordauto::window::PageView* view = windows.front()->view();
    // Field 0 is "esterno", the first in document order.
    const QRect outer = view->fieldRect(0);
    ASSERT_FALSE(outer.isNull());
    // Clicking one pixel in from the corner lands inside the field's rectangle rather than on its
    // edge.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, outer.topLeft() + QPoint(1, 1));
    ASSERT_EQ(view->currentField(), 0);
    ASSERT_TRUE(view->editor()->isVisible());
    // The keys go to the field editor, which must show before any typing.
    QTest::keyClicks(view->editor(), "nuovo");
    auto doc = app.ActiveDocument();
    // The typed "nuovo" must appear in no field. Both the outer result and the inner field read as
    // before.
    EXPECT_EQ(modelFields(doc), (std::vector<FieldReading>{{"esterno", "prima Bianchi dopo"}, {"interno", "Bianchi"},
                                                            {"altro", "x"}}));
    doc.Save();
    app.Quit(0);
    EXPECT_EQ(conformingFields(readFile(file)), conformingFields(original));
}

// One write the library must refuse. cause is the message text before the file name.
struct Refusal {
    const char* what;
    std::string body;
    // The call expected to throw.
    std::function<void(DOC_Document&)> write;
    const char* cause;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

class FieldWriteRefusedTest : public TempDirTest, public ::testing::WithParamInterface<Refusal> {};

// A write the library will not make says why, naming the field and the document it is in.
TEST_P(FieldWriteRefusedTest, NamesTheFieldAndTheDocument)
{
    const Refusal& r = GetParam();
    const std::string file = path("lista.doc");
    writeFile(file, package(documentXml(r.body)));
    DOC_Application app;
    auto doc = app.Documents().Open(file);
    try {
        r.write(doc);
        ADD_FAILURE() << "the write was made";
    } catch (const WordError& e) {
        // The message is exactly cause, a colon and space, and the file path in double quotes.
        EXPECT_EQ(std::string(e.what()), std::string(r.cause) + ": \"" + file + "\"");
    }
    app.Quit(0);
}

// The refusals cover a text field whose result crosses a paragraph, a check box written as text
// and a value outside a drop-down's entries. They also cover a text field ticked or read as a
// check box; even reading the value must throw.
INSTANTIATE_TEST_SUITE_P(
    Writes, FieldWriteRefusedTest,
    ::testing::Values(
        Refusal{"over_paragraphs",
                "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"span\"/><w:textInput/>"
                "</w:ffData></w:fldChar></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                "<w:r><w:t>a</w:t></w:r></w:p><w:p><w:r><w:t>b</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/>"
                "</w:r></w:p>",
                [](DOC_Document& d) { d.FormFields().Item("span").Result("x"); },
                "Il campo span si estende su più paragrafi e non può essere scritto"},
        Refusal{"check_box_as_text",
                "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"c1\"/><w:checkBox/>"
                "</w:ffData></w:fldChar></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
                [](DOC_Document& d) { d.FormFields().Item("c1").Result("x"); },
                "Il campo c1 è una casella di controllo: il suo risultato non può essere scritto come testo"},
        Refusal{"value_not_an_entry", dropDown("esito", {"Sì", "No"}, 0),
                [](DOC_Document& d) { d.FormFields().Item("esito").Result("Forse"); },
                "Il valore \"Forse\" non è tra le voci del campo esito"},
        Refusal{"text_field_ticked", field("nome", "Rossi"),
                [](DOC_Document& d) { d.FormFields().Item("nome").CheckBox().Value(true); },
                "Il campo nome non è una casella di controllo"},
        Refusal{"text_field_read_as_box", field("nome", "Rossi"),
                [](DOC_Document& d) { (void)d.FormFields().Item("nome").CheckBox().Value(); },
                "Il campo nome non è una casella di controllo"}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
