// The help file reader: the program's own ORMK.CHM, its contents and index, and damaged or
// crafted files, which must give a message naming the file and nothing else.
#include "framework/chm_file.h"
#include "framework/chm_layout.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

using namespace testsupport;
using framework::ChmError;
using framework::ChmFile;

namespace {

QByteArray builtHelp()
{
    // Opens the help file at the build-time path QUARVELLO_HELP_FILE; if it cannot be opened the
    // test records a failure naming that path but still returns what readAll gives, so the checks
    // that follow fail rather than stop.
    QFile f(QStringLiteral(QUARVELLO_HELP_FILE));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << QUARVELLO_HELP_FILE;
    return f.readAll();
}

// Reads eight bytes at `at` as a little-endian number, starting from the last byte so each shift
// moves the bytes already read up by one; e.g. 78 00 00 00 00 00 00 00 gives 0x78. The caller must
// keep at+8 within b.
std::uint64_t u64(const QByteArray& b, qsizetype at)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Overwrites four bytes at `at` with v, lowest byte first, in the same order u64 reads; e.g.
// 0x00100000 is written as 00 00 10 00.
void put32(QByteArray& b, qsizetype at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Where an object of the built file is stored, for crafting.
qsizetype storedAt(const QByteArray& b, const char* path)
{
    // Finds the object through the layout checker's directory listing; only an entry in space 0
    // counts, not space 1, where the first test finds the pages.
    const auto layout = framework::chmlayout::check(reinterpret_cast<const unsigned char*>(b.constData()),
                                                    static_cast<std::size_t>(b.size()));
    for (const auto& e : layout.entries)
        if (e.path == path && e.space == 0)
            return static_cast<qsizetype>(u64(b, 0x58) + e.start);
    // Records a failure and returns 0, so a case whose object is missing patches the file's first
    // bytes instead and still runs.
    ADD_FAILURE() << "no stored object " << path;
    return 0;
}

constexpr qsizetype kItsp = 0x78; // where the built file's directory header starts
// The first directory chunk, the listing that later cases patch, follows the directory header:
// 0x78 + 0x54 = 0xCC.
constexpr qsizetype kChunk0 = kItsp + 0x54;
// Matched exactly against the directory entries' paths by storedAt.
const char* const kControlData = "::DataSpace/Storage/MSCompressed/ControlData";
const char* const kResetTable =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";

} // namespace

TEST(ChmFileTest, TheProgramsHelpFileHoldsItsFourTopicsAndTheirContents)
{
    const QByteArray bytes = builtHelp();
    const auto chm = ChmFile::fromBytes(bytes, QStringLiteral("ORMK.CHM"));
    // The pages are in the compressed section, so what follows reads through chmlib's decoder.
    const auto layout = framework::chmlayout::check(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                    static_cast<std::size_t>(bytes.size()));
    // Checks that a page lives in space 1, so the reads below go through the decoder and not a
    // plain copy.
    EXPECT_TRUE(std::any_of(layout.entries.begin(), layout.entries.end(),
                            [](const auto& e) { return e.path == "/sommario.htm" && e.space == 1; }));

    const struct {
        const char* topic;
        const char* page;
        const char* title;
    } topics[] = {
        {"HelpContents", "sommario.htm", "<title>Sommario</title>"},
        {"Finestra Principale", "finestra_principale.htm", "<title>Finestra Principale</title>"},
        {"Finestra Aggiungi Liste", "aggiungi_liste.htm", "<title>Finestra Aggiungi Liste</title>"},
        {"Finestra Elimina Liste", "elimina_liste.htm", "<title>Finestra Elimina Liste</title>"},
    };
    for (const auto& t : topics) {
        SCOPED_TRACE(t.topic);
        // findTopic gives a page name with no leading slash, so read needs '/' put in front of it.
        const auto page = chm->findTopic(QString::fromUtf8(t.topic));
        ASSERT_TRUE(page);
        EXPECT_EQ(*page, QString::fromUtf8(t.page));
        const auto bytes = chm->read(QLatin1Char('/') + *page);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(bytes->contains(t.title));
    }
    // Topic names are matched as the index writes them, letters in any case.
    EXPECT_EQ(chm->findTopic(QStringLiteral("finestra principale")), QStringLiteral("finestra_principale.htm"));
    // A topic the index does not hold gives an empty result, not an error.
    EXPECT_FALSE(chm->findTopic(QStringLiteral("Finestra Stampa Liste")));

    // The table of contents is flat here: one entry at depth 0 followed by three at depth 1.
    ASSERT_EQ(chm->contents().size(), 4U);
    EXPECT_EQ(chm->contents()[0].name, QStringLiteral("Sommario"));
    EXPECT_EQ(chm->contents()[0].depth, 0);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(chm->contents()[i].depth, 1);
    EXPECT_EQ(chm->contents()[3].name, QStringLiteral("Finestra Elimina Liste"));

    const auto face = chm->read(QStringLiteral("/FACCIA_VERDE.PNG"));
    ASSERT_TRUE(face);
    // A binary object must come back byte for byte; its first bytes are the PNG signature.
    EXPECT_TRUE(face->startsWith("\x89PNG"));
    // A path not in the directory gives an empty result.
    EXPECT_FALSE(chm->read(QStringLiteral("/manca.htm")));
    // A bound below an object's size refuses it rather than cutting it.
    EXPECT_FALSE(chm->read(QStringLiteral("/finestra_principale.htm"), 16));
}

TEST(ChmFileTest, AFileThatCannotBeReadIsNamedInTheMessage)
{
    try {
        // Opening a path that does not exist must throw ChmError whose text quotes the path.
        ChmFile::open(QStringLiteral("/nessuna/cartella/ORMK.CHM"));
        FAIL() << "opened a missing file";
    } catch (const ChmError& e) {
        EXPECT_NE(std::string(e.what()).find("\"/nessuna/cartella/ORMK.CHM\""), std::string::npos) << e.what();
    }
}

class ChmPathTest : public TempDirTest {};

TEST_F(ChmPathTest, WhatIsNotAPlainFileWithinTheBoundIsRefusedWithoutWaiting)
{
    // A named pipe would block a reader that opened and read it, so a refusal here shows the file
    // kind is checked before any read.
    ASSERT_EQ(::mkfifo(path("CODA.CHM").c_str(), 0600), 0);
    // A link to /dev/zero is not a plain file and never ends if read.
    fs::create_symlink("/dev/zero", dir_ / "ZERO.CHM");
    writeFile(dir_ / "GRANDE.CHM", "");
    // One byte past kMaxFileSize, made by resizing rather than writing, so the size check alone
    // must refuse it.
    fs::resize_file(dir_ / "GRANDE.CHM", ChmFile::kMaxFileSize + 1);
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"CODA.CHM", "non si trova o non si può leggere"},
        {"ZERO.CHM", "non si trova o non si può leggere"},
        {"GRANDE.CHM", "è troppo grande (più di 32 MB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Each name must throw a message that quotes the full path and gives that case's
            // reason.
            ChmFile::open(QString::fromStdString(path(c.name)));
            ADD_FAILURE() << "opened";
        } catch (const ChmError& e) {
            const std::string said = e.what();
            EXPECT_NE(said.find("\"" + path(c.name) + "\""), std::string::npos) << said;
            EXPECT_NE(said.find(c.why), std::string::npos) << said;
        }
    }
}

// Each case changes the program's own file; every one must be refused with a message that
// names the file, and none may crash, hang or ask for unbounded memory.
TEST(ChmFileTest, DamagedAndCraftedFilesAreRefusedWithTheFileNamed)
{
    const QByteArray good = builtHelp();
    ASSERT_TRUE(good.startsWith("ITSF"));
    // Confirms the built file still keeps its directory header at kItsp, so the fixed offsets
    // below patch the fields the cases name.
    ASSERT_EQ(u64(good, 0x48), static_cast<std::uint64_t>(kItsp));
    // A fixed seed gives the same garbage on every run, so a failure can be repeated.
    std::mt19937 random(7);
    QByteArray garbage(good.size(), '\0');
    for (auto& c : garbage)
        c = static_cast<char>(random() & 0xFF);

    const struct {
        const char* what;
        std::function<QByteArray()> make;
    } cases[] = {
        {"empty", [] { return QByteArray(); }},
        {"cut inside the header", [&] { return good.left(0x40); }},
        {"cut after the header", [&] { return good.left(0x60); }},
        {"cut inside the directory", [&] { return good.left(kChunk0 + 100); }},
        {"cut in half", [&] { return good.left(good.size() / 2); }},
        {"one byte short", [&] { return good.left(good.size() - 1); }},
        {"garbage", [&] { return garbage; }},
        {"garbage behind a sound header", [&] { return good.left(0x60) + garbage; }},
        {"directory beyond the end", [&] { QByteArray b = good; put32(b, 0x48, 0x7FFFFFF0); return b; }},
        {"directory longer than the file", [&] { QByteArray b = good; put32(b, 0x50, 0xFFFFFFF0); put32(b, 0x54, 0xFF); return b; }},
        {"data beyond the end", [&] { QByteArray b = good; put32(b, 0x5C, 1); return b; }},
        {"chunk length zero", [&] { QByteArray b = good; put32(b, kItsp + 0x10, 0); return b; }},
        {"chunk length four gigabytes", [&] { QByteArray b = good; put32(b, kItsp + 0x10, 0xFFFFFFFF); return b; }},
        {"index root out of range", [&] { QByteArray b = good; put32(b, kItsp + 0x1C, 5000); return b; }},
        {"listing chunk turned into an index pointing to itself", [&] {
             QByteArray b = good;
             std::memcpy(b.data() + kChunk0, "PMGI", 4);
             // The index root field at kItsp+0x1C now names chunk 0, which now carries an index
             // tag over listing data.
             put32(b, kItsp + 0x1C, 0);
             return b;
         }},
        {"index chunk whose only link leads back to itself (chmlib would search for ever)", [&] {
             QByteArray b = good;
             // Builds a whole 0x1000-byte index chunk: tag, free space of 0x1000 - 8 - 3 = 0xFF5
             // bytes, then one entry named "/" whose child is chunk 0.
             QByteArray chunk(0x1000, '\0');
             const QByteArray entry("\x01/\x00", 3); // name "/", child chunk 0
             std::memcpy(chunk.data(), "PMGI", 4);
             put32(chunk, 4, static_cast<std::uint32_t>(0x1000 - 8 - entry.size()));
             chunk.replace(8, entry.size(), entry);
             b.replace(kChunk0, chunk.size(), chunk);
             // With the root pointing at this chunk, every lookup is led back to it; the reader
             // has to notice the loop and refuse.
             put32(b, kItsp + 0x1C, 0);
             return b;
         }},
        {"free space larger than the chunk", [&] { QByteArray b = good; put32(b, kChunk0 + 4, 0xFFFFFF00); return b; }},
        {"first name as long as the file", [&] {
             QByteArray b = good;
             // Both bytes after the listing chunk's header at kChunk0+0x14 set to 0xFF, so the
             // first name claims a length far past the chunk.
             b[kChunk0 + 0x14] = static_cast<char>(0xFF);
             b[kChunk0 + 0x15] = static_cast<char>(0xFF);
             return b;
         }},
        {"no windows per reset (a division by zero in chmlib)", [&] {
             QByteArray b = good;
             put32(b, storedAt(b, kControlData) + 0x14, 0);
             return b;
         }},
        {"window of four gigabytes", [&] {
             QByteArray b = good;
             put32(b, storedAt(b, kControlData) + 0x10, 0xFFFFFFFF);
             return b;
         }},
        {"control data longer than chmlib's buffer", [&] {
             // The entry's length is the byte after its name, section and start in the listing.
             QByteArray b = good;
             const QByteArray name(kControlData);
             // Searches from kChunk0 so the match is the listing's copy of the name; `at` is the
             // byte just after it.
             const qsizetype at = b.indexOf(name, kChunk0) + name.size();
             // Two bytes past the name is taken as the entry's length byte, per the comment above.
             b[at + 2] = static_cast<char>(0x7F);
             return b;
         }},
        {"compressed block longer than chmlib's buffer", [&] {
             QByteArray b = good;
             const qsizetype table = storedAt(b, kResetTable);
             // Setting 0x00100000 at offset 0x18 of the reset table makes it claim a compressed
             // length past the content.
             put32(b, table + 0x18, 0x00100000); // compressed length past the content
             return b;
         }},
        {"reset table frames of one byte", [&] {
             QByteArray b = good;
             put32(b, storedAt(b, kResetTable) + 0x20, 1);
             return b;
         }},
        {"uncompressed length of a terabyte", [&] {
             QByteArray b = good;
             put32(b, storedAt(b, kResetTable) + 0x14, 0x100);
             return b;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Every case must throw, and the message must begin with the fixed text naming the
            // file; rfind with start 0 tests only for that prefix.
            ChmFile::fromBytes(c.make(), QStringLiteral("/cantiere/ORMK.CHM"));
            ADD_FAILURE() << "accepted";
        } catch (const ChmError& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind("Il file della guida \"/cantiere/ORMK.CHM\" non può essere usato: ", 0), 0U) << text;
        }
    }
}

// Every byte of the headers, the directory and the compression tables in turn set to values
// that stand for lengths and links: the file either opens and reads, or is refused.
TEST(ChmFileTest, EveryHeaderAndDirectoryByteChangedGivesAFileOrAMessage)
{
    const QByteArray good = builtHelp();
    // Sweeps from the file start through 0x400 bytes past the first chunk, 0xCC + 0x400 = 1228
    // bytes, then 0x30 bytes of each compression object: 1324 bytes in four values each, 5296
    // loads.
    std::vector<std::pair<qsizetype, qsizetype>> ranges = {{0, kChunk0 + 0x400}};
    for (const char* path : {kControlData, kResetTable})
        ranges.emplace_back(storedAt(good, path), storedAt(good, path) + 0x30);
    int opened = 0;
    int refused = 0;
    for (const auto& [from, to] : ranges)
        for (qsizetype at = from; at < to && at < good.size(); ++at)
            for (const char value : {'\0', '\x01', '\x7F', '\xFF'}) {
                // Each change starts from a fresh copy of the good file, so only one byte differs
                // at a time.
                QByteArray b = good;
                b[at] = value;
                try {
                    const auto chm = ChmFile::fromBytes(b, QStringLiteral("ORMK.CHM"));
                    // Reads every contents entry, so a change that only shows while decoding is
                    // reached too.
                    for (const auto& e : chm->contents())
                        (void)chm->read(QLatin1Char('/') + e.local);
                    ++opened;
                } catch (const ChmError&) {
                    ++refused;
                }
            }
    // Both counts above zero show the sweep hits bytes that are checked and bytes that are not.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}
