// The check that an XML part is well-formed and namespace-well-formed: what it takes a conforming
// parser reads too, what it refuses is named where it stands, and the parts of real documents
// are taken as they are (a save copies them through).
#include "data/generator/sample_root.h"
#include "tests/conforming_reader.h"
#include "tests/test_support.h"
#include "wordauto/oxml/xml_markup.h"
#include "wordauto/oxml/xml_names.h"
#include "wordauto/oxml/xml_text.h"
#include "wordauto/oxml/xml_util.h"
#include "wordauto/word_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using wordauto::detail::kMaxXmlDepth;

// Checks the library's XML check `xmlFault` in four ways: against tables of texts marked
// well-formed or not, for the wording and mendable flag of the faults it reports, through what
// `xmlPartToWrite` returns or throws for a part, and through how `NamespaceScope` resolves
// prefixes as declarations come and go. It also checks that every XML part of the generated sample
// packages passes. `wellFormed` is true exactly when `xmlFault` reports no fault. Every text the
// check accepts is also handed to the conforming reader and to pugixml with the library's parse
// options, so acceptance must never go beyond what those readers take. Later cases repeat
// identical tags, alone or in runs, and end with the long comment `kRoom`.
bool wellFormed(std::string_view text) { return !wordauto::detail::xmlFault(text); }

// Elements nested `depth` deep, `inner` in the innermost.
std::string nested(std::size_t depth, const std::string& inner = "")
{
    // For depth 3 and inner `<e/>` this builds `<a><a><a><e/></a></a></a>`, so the element depth
    // is `depth` plus whatever `inner` nests itself; depth 0 leaves just `inner`, and the empty
    // string when that is empty too.
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += "<a>";
    text += inner;
    for (std::size_t i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// Room after the markup, as in a real part.
const std::string kRoom = "<!--" + std::string(300, '.') + "-->";

// Well-formed is a promise a conforming reader keeps, and so does the library's parser.
void expectReadAlikeByEveryReader(const std::string& text)
{
    // `conformanceFault` gives `std::nullopt` when the conforming reader takes the text; anything
    // else fails the expectation.
    EXPECT_EQ(testsupport::conformanceFault(text), std::nullopt);
    pugi::xml_document doc;
    // pugixml reads the same bytes with the library's own `kParseOptions`; its parse result
    // converts to true on success, and the length is passed, so no terminator is needed.
    EXPECT_TRUE(doc.load_buffer(text.data(), text.size(), wordauto::detail::kParseOptions));
}

// The depth pairs pin the limit. With N for `kMaxXmlDepth`, `nested(N - 2)` passes and `nested(N)`
// fails. `"<r><e/>" + nested(N - 3, "<e/>")` holds r, N - 3 elements named a and one e, which is N
// - 1 levels, and passes; one more a makes N levels, and that fails. The run cases count the same
// way, r plus the a's plus two t's, so N - 1 levels pass and N do not.
TEST(XmlMarkupTest, WhatItTakesAConformingParserReads)
{
    // The same full declaration a mended part starts with in the save test below; UTF-8 is the
    // only encoding a declaration may name here.
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    const struct {
        const char* what;
        std::string text;
        bool wellFormed;
    } cases[] = {
        {"a plain document", decl + "<a x=\"1\" y='2'><b/>testo &amp; &#233; &#xE9;</a>", true},
        {"no declaration, a BOM, blanks and comments around", "\xEF\xBB\xBF<!-- c --> <a/>\n<?pi dati?>\n", true},
        {"CDATA, comments and instructions inside", "<a><![CDATA[<x>&]]><!--c--><?p?></a>", true},
        {"end tags with blanks, attribute values with > and blanks", "<a b=\"1>2\n\t3\" ></a >", true},
        {"names beyond ASCII", "<città xmlns:é=\"urn:e\" é:x=\"1\"><é:y/></città>", true},
        {"a stylesheet instruction before the root", "<?xml-stylesheet href=\"a\"?><a/>", true},
        {"a raw < in an attribute value", "<a b=\"1<2\"/>", false},
        {"text after the root", "<a/>coda", false},
        {"text before the root", "prima<a/>", false},
        {"two roots", "<a/><b/>", false},
        {"no root", decl + "<!-- solo -->", false},
        {"CDATA outside the root", "<a/><![CDATA[x]]>", false},
        {"]]> in text", "<a>x]]>y</a>", false},
        {"an end tag that does not match", "<a><b></a></b>", false},
        {"an element left open", "<a><b></b>", false},
        {"attributes without a blank between them", "<a b=\"1\"c=\"2\"/>", false},
        {"an attribute without a value", "<a b/>", false},
        {"an unquoted value", "<a b=1/>", false},
        {"a bare ampersand", "<a>x & y</a>", false},
        {"an undefined entity", "<a>&nbsp;</a>", false},
        {"a reference without digits", "<a>&#x;</a>", false},
        {"a comment holding --", "<!-- a -- b --><a/>", false},
        {"a comment ending in ---", "<a><!-- a ---></a>", false},
        {"a declaration after blanks", " " + decl + "<a/>", false},
        {"a declaration in capitals", "<?XML version=\"1.0\"?><a/>", false},
        {"a declaration without a version", "<?xml encoding=\"UTF-8\"?><a/>", false},
        {"a declaration naming another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", false},
        {"a declaration naming UTF\r8", "<?xml version=\"1.0\" encoding=\"UTF\r8\"?><a/>", false},
        {"a declaration with standalone maybe", "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", false},
        {"an instruction named xml inside", "<a><?xml version=\"1.0\"?></a>", false},
        {"a DOCTYPE", "<!DOCTYPE a><a/>", false},
        {"a control character", "<a>\x01</a>", false},
        {"bytes that are not UTF-8", "<a>\xFF</a>", false},
        {"a name starting with a digit", "<1a/>", false},
        {"a blank after <", "< a/>", false},
        {"empty", "", false},
        // Namespaces.
        {"a namespace and its prefix", "<p:a xmlns:p=\"urn:x\"><p:b p:c=\"1\"/></p:a>", true},
        {"the xml prefix, bound by itself", "<a xml:space=\"preserve\"/>", true},
        {"the default namespace declared and undeclared", "<a xmlns=\"urn:x\"><b xmlns=\"\"/></a>", true},
        {"one local name in other namespaces", "<a xmlns:p=\"urn:x\" xmlns:q=\"urn:y\" p:b=\"1\" q:b=\"2\" b=\"3\"/>", true},
        {"an unbound element prefix", "<p:a/>", false},
        {"an unbound attribute prefix", "<a p:c=\"1\"/>", false},
        {"a prefix bound on a sibling only", "<r><a xmlns:p=\"urn:x\"/><p:b/></r>", false},
        {"the xmlns prefix on an element", "<xmlns:a xmlns:xmlns=\"urn:x\"/>", false},
        {"the xml prefix bound elsewhere", "<a xmlns:xml=\"urn:x\"/>", false},
        {"an attribute twice", "<a b=\"1\" b=\"2\"/>", false},
        {"an attribute twice under two prefixes", "<a xmlns:p=\"urn:x\" xmlns:q=\"urn:x\" p:b=\"1\" q:b=\"2\"/>", false},
        {"a declaration twice", "<a xmlns:p=\"urn:x\" xmlns:p=\"urn:y\"/>", false},
        {"two colons in a name", "<a:b:c xmlns:a=\"urn:x\"/>", false},
        {"a name starting with a colon", "<:a/>", false},
        {"a name ending with a colon", "<a: xmlns:a=\"urn:x\"/>", false},
        {"a local name starting with a digit", "<a:1b xmlns:a=\"urn:x\"/>", false},
        {"a namespace name that is no URI reference", "<a xmlns:p=\"a b\"/>", false},
        {"a reference in a namespace name", "<a xmlns:p=\"urn:&#120;\"/>", false},
        {"a namespace name with a port beyond any", "<a xmlns:p=\"http://h:2147483648/x\"/>", false},
        // Characters by reference.
        {"a reference with many leading zeros", "<a b=\"&#x00000000000041;\">&#00000000000065;</a>", true},
        {"a reference to a control character", "<a>&#1;</a>", false},
        {"a reference to a surrogate in a value", "<a b=\"&#xD800;\"/>", false},
        {"a reference to U+FFFE", "<a>&#xFFFE;</a>", false},
        {"a reference to a character beyond Unicode", "<a>&#x110000;</a>", false},
        {"a reference in the declaration", "<?xml version=\"1.0&#xD800;\"?><a/>", false},
        {"a control character in a value", "<a b=\"1\x01\"/>", false},
        {"a control character in a comment", "<a><!-- \x02 --></a>", false},
        {"bytes that are not UTF-8 in a name", "<a\xC3/>", false},
        {"characters beyond ASCII in text and values", "<a b=\"perch\xC3\xA9\">citt\xC3\xA0 &#x1F600;</a>", true},
        {"nested as deep as may be", nested(kMaxXmlDepth - 2), true},
        {"nested deeper", nested(kMaxXmlDepth), false},
        // Tags that stand again, with room after them as in a real part.
        {"text between known tags with a reference, blanks and more than ASCII",
         "<r><aa>x</aa><aa>&amp; \n\xC3\xA0</aa><aa>]]</aa></r>" + kRoom, true},
        {"a ]]> between known tags", "<r><aa>x</aa><aa>]]></aa></r>" + kRoom, false},
        {"known tags around a name longer than any known",
         "<r><aa/><" + std::string(300, 'n') + "><aa/></" + std::string(300, 'n') + "><aa/></r>" + kRoom, true},
        {"a known empty tag as deep as may be", "<r><e/>" + nested(kMaxXmlDepth - 3, "<e/>") + "</r>" + kRoom, true},
        {"a known empty tag deeper", "<r><e/>" + nested(kMaxXmlDepth - 2, "<e/>") + "</r>" + kRoom, false},
        // Tags alike but for their attribute values.
        {"tags alike but for their values",
         "<r xmlns:p=\"urn:p\"><a p:x=\"1\" y=\"2\"/><a p:x=\"33\" y=\"b c\"/><a p:x=\"\" y=\"/>=\"/><a p:x=\"4>\" y=\"5\"/></r>"
             + kRoom,
         true},
        {"alike but for a value with a reference, more than ASCII or apostrophes",
         "<r><a x=\"1\"/><a x=\"&amp;\"/><a x=\"\xC3\xA0\"/><a x='2'/><a x=\"3\"/></r>" + kRoom, true},
        {"alike but for a raw < in a value", "<r><a x=\"1\"/><a x=\"<\"/></r>" + kRoom, false},
        {"alike but for a control character in a value", "<r><a x=\"1\"/><a x=\"\x01\"/></r>" + kRoom, false},
        {"alike but for a reference to a character not allowed", "<r><a x=\"1\"/><a x=\"&#1;\"/></r>" + kRoom, false},
        {"alike, the one not empty closed", "<r><a x=\"1\"/><a x=\"2\"></a></r>" + kRoom, true},
        {"alike, the one not empty left open", "<r><a x=\"1\"/><a x=\"2\"></r>" + kRoom, false},
        {"alike, the prefix bound only where the first stood",
         "<r><s xmlns:p=\"urn:p\"><a p:x=\"1\"/></s><a p:x=\"2\"/></r>" + kRoom, false},
        {"alike with more attributes than are told apart",
         "<r><a a=\"1\" b=\"1\" c=\"1\" d=\"1\" e=\"1\" f=\"1\" g=\"1\" h=\"1\" i=\"1\"/>"
         "<a a=\"2\" b=\"2\" c=\"2\" d=\"2\" e=\"2\" f=\"2\" g=\"2\" h=\"2\" i=\"&#1;\"/></r>" + kRoom,
         false},
        {"alike as deep as may be", "<r><e x=\"0\"/>" + nested(kMaxXmlDepth - 3, "<e x=\"9\"/>") + "</r>" + kRoom, true},
        {"alike deeper", "<r><e x=\"0\"/>" + nested(kMaxXmlDepth - 2, "<e x=\"9\"/>") + "</r>" + kRoom, false},
        // Runs of tags that stand again, the third time where they would mean something else.
        {"a run met again where it would close another element than it did",
         "<r><x><b>0</b><cc/></x><y></y><x><b>1</b><cc/><cc/><cc/></x><y><b>2</b><cc/><cc/><cc/></x><y><b>3</b></y></r>"
             + kRoom,
         false},
        {"a run met again where it would close the element whose declarations are in scope",
         "<r><u xmlns:p=\"urn:p\"><u><t>0</t><cc/><p:q/></u><t></t><u><t>1</t><cc/><cc/></u><p:q/><t>2</t><cc/><cc/></u>"
         "<p:q/><t>3</t></r>"
             + kRoom,
         false},
        {"a run met again where the prefix it uses is no longer bound",
         "<r><s xmlns:p=\"urn:p\"><t>0</t><cc/><p:q/><t></t><t>1</t><cc/><cc/><p:q/><t>2</t></s><t>3</t><cc/><cc/><p:q/>"
         "<t>4</t></r>"
             + kRoom,
         false},
        {"a run met again as deep as may be",
         "<r><t>0</t><cc/><t></t><t>1</t><cc/><cc/><cc/><t><t>x</t></t>"
             + nested(kMaxXmlDepth - 4, "<t>1</t><cc/><cc/><cc/><t><t>x</t></t>") + "</r>" + kRoom,
         true},
        {"a run met again deeper",
         "<r><t>0</t><cc/><t></t><t>1</t><cc/><cc/><cc/><t><t>x</t></t>"
             + nested(kMaxXmlDepth - 3, "<t>1</t><cc/><cc/><cc/><t><t>x</t></t>") + "</r>" + kRoom,
         false},
    };
    // `SCOPED_TRACE` adds the case's `what` to any failure in this iteration, so a failing entry
    // can be told apart in the long table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected flag must match in both directions: a text wrongly refused fails here as
        // surely as one wrongly taken.
        EXPECT_EQ(wellFormed(c.text), c.wellFormed);
        // Some it refuses a conforming parser reads: what a package may not hold.
        if (c.wellFormed)
            expectReadAlikeByEveryReader(c.text);
    }
}

// A start tag that stands again means what its declarations in scope make of it there; its end
// tag is still matched.
TEST(XmlMarkupTest, ATagReadBeforeIsReadAgainWhereItsDeclarationsDiffer)
{
    // In the two-prefix case the first `x` carries a:k in urn:1 and b:k in urn:2, two different
    // names. Inside `y`, b is bound to urn:1, so the same tag now holds urn:1 k twice and must be
    // refused. In the nested-declaration case the last `x` follows `y`, whose c declaration has
    // gone out of scope, so it reads as the first `x` did and passes.
    const struct {
        const char* what;
        std::string root;
        bool wellFormed;
    } cases[] = {
        {"the same tags, over and over",
         "<r xmlns:w=\"urn:w\"><w:p w:a=\"1\"><w:t>x</w:t></w:p><w:p w:a=\"1\"><w:t>y</w:t></w:p>"
         "<w:p w:a=\"22\"><w:t>z</w:t></w:p></r>",
         true},
        {"a tag met again out of the scope of its prefix",
         "<r><a xmlns:p=\"urn:x\"><p:bb/><p:bb/></a><p:bb/></r>", false},
        {"a tag met again where its two prefixes name one namespace",
         "<r xmlns:a=\"urn:1\" xmlns:b=\"urn:2\"><x a:k=\"1\" b:k=\"2\"/>"
         "<y xmlns:b=\"urn:1\"><x a:k=\"1\" b:k=\"2\"/></y></r>",
         false},
        {"a tag met again once a nested declaration is out of scope",
         "<r xmlns:a=\"urn:1\" xmlns:b=\"urn:2\"><x a:k=\"1\" b:k=\"2\"/><y xmlns:c=\"urn:3\">"
         "<x a:k=\"1\" b:k=\"2\"/></y><x a:k=\"1\" b:k=\"2\"/></r>",
         true},
        {"a known tag closed by another name", "<r><aa b=\"1\"></aa><aa b=\"1\"></ab></r>", false},
        {"a known empty tag, then the same name open", "<r><aa b=\"1\"/><aa b=\"1\">t</aa></r>", true},
        {"a > in a value of a tag like a known one", "<r><aa b=\"1\"/><aa b=\">\"/></r>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Roots are given bare and `kRoom` is appended here, so every case has room after its
        // markup.
        const std::string text = c.root + kRoom;
        EXPECT_EQ(wellFormed(text), c.wellFormed);
        // Unlike the first table, refused cases here are also checked against the conforming
        // reader: each refusal must be one that reader makes too, so reading a tag again never
        // refuses a well-formed document.
        if (c.wellFormed)
            expectReadAlikeByEveryReader(text);
        else
            EXPECT_NE(testsupport::conformanceFault(text), std::nullopt) << "a well-formed document refused";
    }
}

// A fault is named, placed by line and column, and told mendable only where it lies in the
// markup around allowed characters, which a lenient parse takes and writing anew may mend.
TEST(XmlMarkupTest, AFaultIsNamedWhereItStands)
{
    const struct {
        const char* what;
        std::string text;
        std::string named; // within the description
        bool mendable;
    } cases[] = {
        {"a DOCTYPE", "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"x\">]>\n<a>&e;</a>",
         "dichiarazione DOCTYPE non ammessa, riga 2, colonna 1", false},
        {"a DOCTYPE after the root", "<a/>\n<!DOCTYPE a>", "dichiarazione DOCTYPE non ammessa, riga 2, colonna 1", false},
        {"an encoding that is not UTF-8", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>",
         "codifica non ammessa \"windows-1252\", riga 1, colonna 31", false},
        {"UTF-16 named by UTF-8 text", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", "codifica non ammessa \"UTF-16\"",
         false},
        {"an end tag that does not match", "<a>\n  <b>\n  </c>\n</a>",
         "il tag di chiusura \"c\" non corrisponde a \"b\", riga 3, colonna 3", true},
        {"a raw < in an attribute value", "<a\nb=\"1<2\"/>", "carattere < nel valore dell'attributo \"b\", riga 2, colonna 5",
         true},
        {"text after the root", "<a/>\ncoda", "testo fuori dall'elemento radice, riga 2, colonna 1", true},
        {"a declaration after a comment", "<!-- c --><?xml version=\"1.0\"?><a/>", "dichiarazione XML fuori posto", true},
        {"a comment holding --", "<a><!-- a -- b --></a>", "commento non valido, riga 1, colonna 4", false},
        {"a control character", "<a>\n\x01</a>", "carattere di codice 1 non ammesso, riga 2, colonna 1", false},
        {"a reference to a control character", "<a b=\"&#1;\"/>", "carattere di codice 1 non ammesso, riga 1, colonna 7",
         false},
        {"an undefined entity", "<a>&nbsp;</a>", "entità non definita &nbsp;", false},
        {"bytes that are not UTF-8", "<a>\xC3(</a>", "testo non codificato in UTF-8, riga 1, colonna 4", false},
        {"nested too deep", nested(kMaxXmlDepth), "elementi annidati oltre", false},
        {"a prefix not declared", "<a>\n<p:b/></a>", "prefisso non dichiarato \"p\", riga 2, colonna 1", true},
        {"an attribute twice by its expanded name",
         "<a xmlns:p=\"urn:x\" xmlns:q=\"urn:x\" p:b=\"1\" q:b=\"2\"/>", "attributo ripetuto \"q:b\"", true},
        {"an element left open", "<a><b></b>", "elemento \"a\" non chiuso", true},
    };
    // The mendable cases are structural: a mismatched or missing end tag, a raw < in a value, text
    // after the root, a misplaced declaration, an undeclared prefix, a repeated attribute. Faults
    // in the characters themselves, DOCTYPE, encoding, entities and depth are not mendable.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // `ASSERT_TRUE` ends the whole test at the first case that yields no fault, before the
        // fault is dereferenced below.
        const auto fault = wordauto::detail::xmlFault(c.text);
        ASSERT_TRUE(fault);
        // The description is built from the text and the fault together; on a miss the whole
        // description is streamed into the failure message.
        EXPECT_NE(wordauto::detail::describeXmlFault(c.text, *fault).find(c.named), std::string::npos)
            << wordauto::detail::describeXmlFault(c.text, *fault);
        EXPECT_EQ(fault->mendable, c.mendable);
    }
}

// What a save writes of a part it would copy as stored: the stored text when it is well-formed,
// else the part written anew when that is, else nothing and a message naming the part.
TEST(XmlMarkupTest, ASaveCopiesAWellFormedPartAndWritesAnewOnlyWhatCanBeMended)
{
    using wordauto::detail::xmlPartToWrite;
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    // A well-formed stored part yields `std::nullopt` when the second argument is false; with it
    // true, as the next check shows, the same text comes back unchanged.
    EXPECT_EQ(xmlPartToWrite(decl + "<a b=\"1\"/>", false, "word/x.xml", "f.docx"), std::nullopt);
    EXPECT_EQ(xmlPartToWrite("<a/>", true, "word/x.xml", "f.docx"), "<a/>");

    const struct {
        const char* what;
        std::string text;
        std::string written;
    } mended[] = {
        {"a raw < in an attribute value", "<a b=\"1<2\"/>", decl + "<a b=\"1&lt;2\"/>"},
        {"text after the root", "<a/>coda", decl + "<a/>"},
        {"a declaration after blanks", "  <?xml version=\"1.0\"?><a/>", decl + "<a/>"},
    };
    // Each mended part starts with the full UTF-8 declaration whatever it had before: a raw < in a
    // value becomes `&lt;`, text after the root is dropped, and a declaration after blanks is
    // replaced. The mended text must then satisfy the conforming reader as well.
    for (const auto& c : mended) {
        SCOPED_TRACE(c.what);
        const auto written = xmlPartToWrite(c.text, false, "word/x.xml", "f.docx");
        ASSERT_TRUE(written);
        EXPECT_EQ(*written, c.written);
        EXPECT_EQ(testsupport::conformanceFault(*written), std::nullopt);
    }

    // Refusals throw `WordError` naming both the part and the package file. A mendable fault does
    // not rescue a part that also holds an unmendable one: the raw < beside a control character is
    // refused, and the message names the control character.
    const struct {
        const char* what;
        std::string text;
        std::string named;
    } refused[] = {
        {"a DOCTYPE", "<!DOCTYPE a><a/>", "dichiarazione DOCTYPE non ammessa"},
        {"an encoding that is not UTF-8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "codifica non ammessa"},
        {"a raw < and a control character", "<a b=\"<\">\x02</a>", "carattere di codice 2 non ammesso"},
        {"an end tag that does not match", "<a></b>", "il tag di chiusura \"b\" non corrisponde a \"a\""},
        {"two roots", "<a/><b/>", "più di un elemento radice"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Reaching `ADD_FAILURE` means nothing was thrown. A `WordError` is caught, and its
        // message is checked for the fixed prefix with the fault text and for the file name.
        try {
            xmlPartToWrite(c.text, false, "word/x.xml", "f.docx");
            ADD_FAILURE() << "written";
        } catch (const wordauto::WordError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Impossibile salvare il file (XML non valido in word/x.xml: " + c.named),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find("f.docx"), std::string::npos) << message;
        }
    }
}

// Declarations hide those of their prefix made further out and give them back when their
// element is done with, however many prefixes are declared.
TEST(XmlMarkupTest, APrefixStandsForItsInnermostDeclarationInScope)
{
    // 5000 prefixes are declared at depth 1 before the checks, so lookups and leaving run over a
    // large scope here and over a handful in the next test.
    wordauto::detail::NamespaceScope scope;
    std::vector<std::string> many;
    for (int i = 0; i < 5000; ++i)
        many.push_back("p" + std::to_string(i));
    for (const auto& prefix : many)
        scope.declare(prefix, "urn:radice", 1);
    // p7 is declared again one level deeper, and the default namespace, the empty prefix, only at
    // that level; while both p7 bindings are held the inner one hides the outer.
    scope.declare("p7", "urn:dentro", 2);
    scope.declare("", "urn:predefinito", 2);
    EXPECT_EQ(scope.uriOf("p7"), "urn:dentro");
    EXPECT_EQ(scope.uriOf(""), "urn:predefinito");
    EXPECT_EQ(scope.uriOf("p4999"), "urn:radice");
    // The xml prefix resolves to `kXmlUri` with no declaration, while an undeclared prefix gives
    // `std::nullopt`; looking p7 up a second time must give the same answer as the first.
    EXPECT_EQ(scope.uriOf("xml"), wordauto::detail::kXmlUri);
    EXPECT_EQ(scope.uriOf("q"), std::nullopt);
    EXPECT_EQ(scope.uriOf("p7"), "urn:dentro");
    // `leave(2)` reports false and `leave(1)` true. After `leave(1)` the depth-2 declarations are
    // gone: p7 is back to its depth-1 URI and the default namespace resolves to nothing. After
    // `leave(0)` nothing declared at depth 1 is left either.
    EXPECT_FALSE(scope.leave(2));
    EXPECT_TRUE(scope.leave(1));
    EXPECT_EQ(scope.uriOf("p7"), "urn:radice");
    EXPECT_EQ(scope.uriOf(""), std::nullopt);
    EXPECT_TRUE(scope.leave(0));
    EXPECT_EQ(scope.uriOf("p7"), std::nullopt);
    EXPECT_EQ(scope.uriOf("p0"), std::nullopt);
}

// With a few declarations, as most parts have, the innermost one in scope still wins.
TEST(XmlMarkupTest, APrefixAmongAFewDeclarationsStandsForTheInnermost)
{
    // The same rules with three declarations: p is bound at depths 1 and 2 and the default
    // namespace at 1 only. Leaving 1 uncovers p's outer binding, and leaving 0 drops the rest.
    wordauto::detail::NamespaceScope scope;
    scope.declare("p", "urn:radice", 1);
    scope.declare("", "urn:predefinito", 1);
    scope.declare("p", "urn:dentro", 2);
    EXPECT_EQ(scope.uriOf("p"), "urn:dentro");
    EXPECT_EQ(scope.uriOf(""), "urn:predefinito");
    EXPECT_EQ(scope.uriOf("q"), std::nullopt);
    EXPECT_TRUE(scope.leave(1));
    EXPECT_EQ(scope.uriOf("p"), "urn:radice");
    EXPECT_TRUE(scope.leave(0));
    EXPECT_EQ(scope.uriOf("p"), std::nullopt);
    EXPECT_EQ(scope.uriOf(""), std::nullopt);
}

// Takes `dir_` from `testsupport::TempDirTest`; the sample tree is written beneath it.
class XmlMarkupSampleTest : public testsupport::TempDirTest {};

TEST_F(XmlMarkupSampleTest, EveryPartOfTheSampleDocumentsIsWellFormed)
{
    // The generated tree is walked recursively. Only regular files ending in .doc or .dot, in
    // lower or upper case, are opened, and they are opened as packages.
    sample::writeSampleRoot((dir_ / "root").string());
    int parts = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir_ / "root")) {
        const auto ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".doc" && ext != ".DOC" && ext != ".dot" && ext != ".DOT"))
            continue;
        const auto package = wordauto::opc::Package::open(e.path().string());
        for (const auto& name : package.partNames()) {
            // Only names `isXmlPartName` accepts are checked; the trace names the file and part in
            // any failure.
            if (!testsupport::isXmlPartName(name))
                continue;
            SCOPED_TRACE(e.path().string() + " " + name);
            const auto fault = wordauto::detail::xmlFault(package.part(name));
            // The streamed message is evaluated only when the expectation fails, that is when a
            // fault is held, so `fault->what` is read only then.
            EXPECT_FALSE(fault) << fault->what;
            ++parts;
        }
    }
    // More than 50 parts must have been checked, so a tree that yields few or no parts fails
    // rather than passing with nothing checked.
    EXPECT_GT(parts, 50);
}

} // namespace
