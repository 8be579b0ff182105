// Packages a hostile sender would make: parts damaged where the open never looks, sizes that
// lie, names outside the package grammar, a part named without an extension, a content type
// list far longer than the parts, a Strict Open XML document. Each is refused at the open for
// filling with the file and the cause named, or is filled, saved, opened again and merged.
#include "tests/conforming_reader.h"
#include "tests/hostile_documents.h"
#include "tests/test_support.h"
#include "wordauto/opc/package.h"
#include "wordauto/word.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace wordauto;
using namespace testsupport;

namespace {

constexpr const char* kPicture = "word/media/image1.png";

std::string pictureBytes(std::size_t size = 4000)
{
    std::string bytes = "\x89PNG\r\n\x1a\n";
    for (std::size_t i = 0; bytes.size() < size; ++i)
        bytes.push_back(static_cast<char>(i * 7919 % 251));
    return bytes;
}

std::string listPackage(const std::string& picture = kPicture, const std::string& content = pictureBytes())
{
    return package(listWithPictures(), {{picture, kImageRel, "image/png", content}});
}

std::uint32_t crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A zip written entry by entry, every entry stored: names are written as given, NUL bytes
// and all, which no zip library here would write.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out;
    std::string central;
    for (const auto& [name, data] : entries) {
        const std::size_t offset = out.size();
        auto header = [&](std::string& to, bool local) {
            put(to, local ? 0x04034b50 : 0x02014b50, 4);
            if (!local)
                put(to, 20, 2);
            put(to, 20, 2);
            put(to, 0, 2); // flags
            put(to, 0, 2); // stored
            put(to, 0, 4); // time and date
            put(to, crc32(data), 4);
            put(to, data.size(), 4);
            put(to, data.size(), 4);
            put(to, name.size(), 2);
            put(to, 0, 2);
            if (!local) {
                put(to, 0, 6); // comment, disk, internal attributes
                put(to, 0, 4); // external attributes
                put(to, offset, 4);
            }
            to += name;
        };
        header(out, true);
        out += data;
        header(central, false);
    }
    const std::size_t centralAt = out.size();
    out += central;
    put(out, 0x06054b50, 4);
    put(out, 0, 4);
    put(out, entries.size(), 2);
    put(out, entries.size(), 2);
    put(out, central.size(), 4);
    put(out, centralAt, 4);
    put(out, 0, 2);
    return out;
}

// The sound list's parts, stored, with one entry more.
std::string listWithEntry(const std::string& name)
{
    const auto pkg = opc::Package::fromBytes(listPackage(), "lista.docx");
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& part : pkg.partNames())
        entries.emplace_back(part, pkg.part(part));
    entries.emplace_back(name, "<x/>");
    return storedZip(entries);
}

// Field `at` of the entry's local header and field `at + centralShift` of its central one
// set to `value`: the method at 8 (+2), the CRC at 14, the declared size at 22 (both +2).
std::string patched(std::string bytes, const std::string& name, std::size_t at, std::uint32_t value)
{
    const auto u16 = [&](std::size_t i) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[i]))
               | static_cast<std::size_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    };
    int done = 0;
    for (std::size_t i = 0; i + 46 < bytes.size(); ++i) {
        std::size_t field = 0;
        if (bytes.compare(i, 4, "PK\x03\x04", 4) == 0 && u16(i + 26) == name.size()
            && bytes.compare(i + 30, name.size(), name) == 0)
            field = i + at;
        else if (bytes.compare(i, 4, "PK\x01\x02", 4) == 0 && u16(i + 28) == name.size()
                 && bytes.compare(i + 46, name.size(), name) == 0)
            field = i + at + 2;
        if (field) {
            std::string value4;
            put(value4, value, at == 8 ? 2 : 4);
            bytes.replace(field, value4.size(), value4);
            ++done;
        }
    }
    EXPECT_EQ(done, 2) << name;
    return bytes;
}

std::string strictPackage()
{
    auto pkg = opc::Package::createEmpty();
    pkg.setPart("word/document.xml", documentXml(field("f001", "Rossi")));
    pkg.setRelationships("", {{"rId1", opc::reltype::strictOfficeDocument, "word/document.xml", false}});
    pkg.setOverride("word/document.xml", kMainType);
    return pkg.toBytes();
}

// Many more overrides than parts, every one of another name.
std::string manyOverrides()
{
    auto pkg = opc::Package::fromBytes(listPackage(), "lista.docx");
    for (int i = 0; i < 20000; ++i)
        pkg.setOverride("word/altro" + std::to_string(i) + ".xml", "application/xml");
    return pkg.toBytes();
}

struct PackageCase {
    const char* label;
    std::function<std::string()> make;
    const char* refusedWith; // null: the document opens for filling
    const char* part;        // named in the refusal
};

void PrintTo(const PackageCase& c, std::ostream* os) { *os << c.label; }

const PackageCase kCases[] = {
    {"SoundList", [] { return listPackage(); }, nullptr, ""},
    {"PictureWithWrongCrc", [] { return patched(listPackage(), kPicture, 14, 0x12345678); },
     "codice di controllo (CRC)", kPicture},
    {"PictureUnknownMethod", [] { return patched(listPackage(), kPicture, 8, 77); },
     "metodo non supportato", kPicture},
    {"PictureBzip2MethodOverDeflatedData", [] { return patched(listPackage(), kPicture, 8, 12); },
     "dati compressi non validi", kPicture},
    {"PictureDeclaredSmallerThanItIs", [] { return patched(listPackage(), kPicture, 22, 1000); },
     "dimensione dichiarata di 1000 byte, reale di 4000 byte", kPicture},
    {"PictureInflatingBeyondTheBoundFromADeclared1000Bytes",
     [] { return patched(listPackage(kPicture, std::string(80u << 20, '\0')), kPicture, 22, 1000); },
     "parte troppo grande", kPicture},
    {"NameClimbingOutOfTheFolder", [] { return listWithEntry("../../../x.xml"); },
     "nome di parte non valido", "../../../x.xml"},
    {"NameWithLeadingSlash", [] { return listWithEntry("/x.xml"); }, "nome di parte non valido", "/x.xml"},
    {"NameWithDotSegment", [] { return listWithEntry("word/./document.xml"); },
     "nome di parte non valido", "word/./document.xml"},
    {"NameWithEmptySegment", [] { return listWithEntry("word//x.xml"); }, "nome di parte non valido",
     "word//x.xml"},
    {"NameWithBackslash", [] { return listWithEntry("word\\x.xml"); }, "nome di parte non valido",
     "word\\x.xml"},
    {"NameWithControlCharacter", [] { return listWithEntry("word/x\x01.xml"); },
     "nome di parte non valido", "word/x?.xml"},
    {"NameWithNulByte", [] { return listWithEntry(std::string("word/document.xml\0x", 19)); },
     "carattere nullo", ""},
    {"PictureNamedWithoutExtension", [] { return listPackage("word/media/img"); }, nullptr, ""},
    {"TwentyThousandOverridesForThreeParts", manyOverrides, nullptr, ""},
    {"StrictOpenXml", strictPackage, "Strict Open XML", ""},
};

using Fields = std::vector<std::pair<std::string, std::string>>;

Fields fieldsOf(DOC_Document& doc)
{
    Fields out;
    auto fields = doc.FormFields();
    for (int i = 1; i <= fields.Count(); ++i)
        out.emplace_back(fields.Item(i).Name(), fields.Item(i).Result());
    return out;
}

Fields fieldsOfFile(const std::string& p)
{
    DOC_Application app;
    auto doc = app.Documents().Open(p, false, true);
    auto fields = fieldsOf(doc);
    app.Quit(0);
    return fields;
}

class HostilePackage : public TempDirTest, public ::testing::WithParamInterface<PackageCase> {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        list = path("lista.doc");
        writeFile(list, GetParam().make());
    }

    // Runs the call and returns the WordError's text, or nothing when it went through.
    static std::optional<std::string> refusal(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const WordError& e) {
            return std::string(e.what());
        }
        return std::nullopt;
    }

    void expectRefusalNames(const std::optional<std::string>& what, const std::string& file) const
    {
        const PackageCase& c = GetParam();
        ASSERT_TRUE(what) << "not refused";
        EXPECT_NE(what->find(file), std::string::npos) << *what;
        EXPECT_NE(what->find(c.refusedWith), std::string::npos) << *what;
        EXPECT_NE(what->find(c.part), std::string::npos) << *what;
    }

    std::string list;
};

TEST_P(HostilePackage, IsRefusedForFillingNamingFileAndPartOrSavesAndOpensAgain)
{
    const PackageCase& c = GetParam();
    const std::string copy = path("copia.doc");
    if (c.refusedWith) {
        const auto before = listing();
        DOC_Application app;
        expectRefusalNames(refusal([&] { app.Documents().Open(list, false, false); }), list);
        expectRefusalNames(refusal([&] { app.Documents().Add(list); }), list);
        EXPECT_EQ(app.Documents().Count(), 0);
        app.Quit(0);
        EXPECT_EQ(listing(), before);
        return;
    }
    Fields expected = fieldsOfFile(list);
    ASSERT_EQ(expected.size(), 2u);
    expected[0].second = "Verdi";
    {
        DOC_Application app;
        auto doc = app.Documents().Open(list, false, false);
        doc.FormFields().Item("f001").Result("Verdi");
        doc.Save();
        doc.SaveAs(copy);
        app.Quit(0);
    }
    for (const auto& saved : {list, copy}) {
        SCOPED_TRACE(saved);
        EXPECT_EQ(packageConformanceFault(readFile(saved)), std::nullopt);
        EXPECT_EQ(fieldsOfFile(saved), expected);
    }
}

// As the merge does: a new document on a template, the list inserted twice.
TEST_P(HostilePackage, MergedTwiceIsRefusedNamingTheListOrGivesADocumentThatOpensAgain)
{
    const PackageCase& c = GetParam();
    const std::string templatePath = path("_Fascicolo1.dot");
    const std::string merged = path("_Fascicolo.doc");
    writeFile(templatePath, package(documentXml(field("t001", "Modello"))));
    const auto before = listing();
    DOC_Application app;
    auto doc = app.Documents().Add(templatePath);
    auto selection = app.Selection();
    const auto what = refusal([&] {
        for (int i = 0; i < 2; ++i) {
            selection.InsertFile(list);
            selection.Collapse(wdCollapseEnd);
            selection.InsertBreak();
        }
        doc.SaveAs(merged);
    });
    app.Quit(0);
    if (c.refusedWith) {
        expectRefusalNames(what, list);
        EXPECT_EQ(listing(), before);
        return;
    }
    ASSERT_EQ(what, std::nullopt);
    EXPECT_EQ(packageConformanceFault(readFile(merged)), std::nullopt);
    const Fields one = fieldsOfFile(list);
    // Inserted where the selection stands, at the start: the template's own text follows.
    Fields expected;
    for (int i = 0; i < 2; ++i)
        expected.insert(expected.end(), one.begin(), one.end());
    expected.emplace_back("t001", "Modello");
    EXPECT_EQ(fieldsOfFile(merged), expected);
    // Each copy of the picture is a part of its own, the one each relationship names.
    const auto pkg = opc::Package::open(merged);
    std::vector<std::string> pictures;
    for (const auto& rel : pkg.relationships("word/document.xml"))
        if (rel.type == kImageRel)
            pictures.push_back(opc::Package::resolveTarget("word/document.xml", rel.target));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_NE(pictures[0], pictures[1]);
    for (const auto& p : pictures)
        EXPECT_EQ(pkg.part(p), pictureBytes()) << p;
}

INSTANTIATE_TEST_SUITE_P(Packages, HostilePackage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- a merge beyond the bounds of an open ------------------------------------------------------

struct BoundCase {
    const char* label;
    std::function<std::string()> make;
    const char* bound; // as the message names it
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.label; }

class MergeBeyondBounds : public TempDirTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(MergeBeyondBounds, StopsAtTheInsertThatWouldPassItNamingTheBoundAndTheList)
{
    const std::string templatePath = path("_Fascicolo1.dot");
    const std::string list = path("lista.doc");
    writeFile(templatePath, package(documentXml(field("t001", "Modello"))));
    writeFile(list, GetParam().make());
    DOC_Application app;
    app.Documents().Add(templatePath);
    auto selection = app.Selection();
    selection.InsertFile(list); // alone within the bounds
    try {
        selection.InsertFile(list);
        ADD_FAILURE() << "the second insert went through";
    } catch (const WordError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(GetParam().bound), std::string::npos) << what;
        EXPECT_NE(what.find(list), std::string::npos) << what;
    }
    app.Quit(0);
}

const opc::Limits kBounds;

INSTANTIATE_TEST_SUITE_P(
    Bounds, MergeBeyondBounds,
    ::testing::Values(
        BoundCase{"PartCount", [] { return listOfPictures(kBounds.maxParts / 2 + 1); },
                  "oltre il limite di 10000"},
        BoundCase{"MainPartSize",
                  [] {
                      return package(documentXml(field("f001", std::string(kBounds.maxPartBytes / 2, 'x'))));
                  },
                  "dimensione massima di 64 MB"}),
    [](const auto& info) { return std::string(info.param.label); });

// The save of a document holds to the same bounds: a package beyond them is not written, and a
// file saved before stays as it was.
class SaveBounds : public TempDirTest {};

TEST_F(SaveBounds, ASaveBeyondTheBoundsOfAnOpenWritesNothing)
{
    const std::string list = path("lista.doc");
    writeFile(list, listPackage());
    const std::string earlier = "fascicolo di ieri";
    const std::string target = path("_Fascicolo.doc");
    writeFile(target, earlier);
    DOC_Application app;
    auto doc = app.Documents().Open(list, false, true);
    doc.FormFields().Item("f001").Result(std::string(kBounds.maxPartBytes, 'x'));
    try {
        doc.SaveAs(target);
        ADD_FAILURE() << "saved";
    } catch (const WordError& e) {
        EXPECT_NE(std::string(e.what()).find("word/document.xml supererebbe la dimensione massima di 64 MB"),
                  std::string::npos)
            << e.what();
    }
    app.Quit(0);
    EXPECT_EQ(readFile(target), earlier);
}

// A picture related to a part, that one to another, and so on as far as a package may go: the
// insert copies the whole chain, each copy related to the copy of the next, however long it is.
class RelatedChain : public TempDirTest {};

TEST_F(RelatedChain, IsCopiedWholeByAnInsert)
{
    constexpr int kLength = 2000; // with its relationships parts, two copies stay within the bound
    auto link = [](int i) { return "word/media/c" + std::to_string(i) + ".bin"; };
    auto pkg = opc::Package::fromBytes(listPackage(link(0), "0"), "catena.doc");
    for (int i = 1; i < kLength; ++i) {
        pkg.setPart(link(i), std::to_string(i));
        pkg.setOverride(link(i), "application/octet-stream");
        pkg.setRelationships(link(i - 1), {{"rId1", kImageRel, "c" + std::to_string(i) + ".bin", false}});
    }
    const std::string list = path("catena.doc");
    writeFile(list, pkg.toBytes());
    const std::string templatePath = path("_Fascicolo1.dot");
    writeFile(templatePath, package(documentXml(field("t001", "Modello"))));
    const std::string merged = path("_Fascicolo.doc");
    DOC_Application app;
    auto doc = app.Documents().Add(templatePath);
    for (int copy = 0; copy < 2; ++copy)
        app.Selection().InsertFile(list);
    doc.SaveAs(merged);
    app.Quit(0);

    const auto result = opc::Package::open(merged);
    std::vector<std::string> starts;
    for (const auto& rel : result.relationships("word/document.xml"))
        if (rel.type == kImageRel)
            starts.push_back(opc::Package::resolveTarget("word/document.xml", rel.target));
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NE(starts[0], starts[1]);
    for (const std::string& start : starts) {
        std::string part = start;
        for (int i = 0;; ++i) {
            ASSERT_EQ(result.part(part), std::to_string(i)) << part;
            const auto next = result.relationships(part);
            if (i == kLength - 1) {
                EXPECT_TRUE(next.empty()) << part;
                break;
            }
            ASSERT_EQ(next.size(), 1u) << part;
            part = opc::Package::resolveTarget(part, next[0].target);
        }
    }
}

} // namespace
