// Copying a document into a folder never replaces one that is there, and a copy that fails
// midway leaves nothing behind: no half document, no temporary file a listing would take.
#include "data/docbuilder/docbuilder.h"
#include "framework/file_copy.h"
#include "runtime/atomic_write.h"
#include "runtime/file_lookup.h"
#include "tests/fixture_docs.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDirTest;
using testsupport::writeFile;

// Each test gets its own temporary folder with an LDC folder holding the source document and an
// empty DATI folder as the copy target; dossierNames is how every test proves that nothing extra
// was left in DATI.
class CopyTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        fs::create_directories(dir_ / "LDC");
        // DATI must exist before any copy, because copying into a missing folder fails, as
        // WhatCannotBeCopiedFailsWithItsCause checks.
        fs::create_directories(dir_ / "DATI");
        source = path("LDC/1.01.01.DOC");
        testsupport::writeNotesList(source, "lista vuota");
    }
    void TearDown() override
    {
        // The fault hook is set through a free function, not on the fixture, so it is cleared here
        // to keep a hook from one test out of the next test's writes.
        vendrik::setWriteFaultHook(nullptr);
        TempDirTest::TearDown();
    }
    std::string dossier() const { return path("DATI"); }
    // Lists every entry of DATI, hidden names and folders included, unlike listFiles, so a
    // leftover temporary file would show up here and fail the test.
    std::vector<std::string> dossierNames() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dossier()))
            out.push_back(e.path().filename().string());
        // The order of directory_iterator is unspecified, so the names are sorted to compare them
        // with a fixed vector.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Full path of the source document, set in SetUp; some tests overwrite its contents.
    std::string source;
};

TEST_F(CopyTest, ACopyIsByteForByteUnderItsName)
{
    const auto r = framework::copyFileNoReplace(source, dossier(), "1.01.01.DOC");
    EXPECT_EQ(r.outcome, framework::CopyOutcome::Copied);
    EXPECT_EQ(r.target, path("DATI/1.01.01.DOC"));
    EXPECT_EQ(readFile(r.target), readFile(source));
    EXPECT_EQ(dossierNames(), (std::vector<std::string>{"1.01.01.DOC"}));
    // Masking with perms::all drops set-user-id and sticky bits, leaving the nine mode bits, which
    // must be 0644: owner read and write, group and others read.
    EXPECT_EQ(fs::status(r.target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(CopyTest, AFileThereAlreadyIsKeptWhateverTheCaseOfItsName)
{
    // Each spelling is tried in a fresh DATI. The result names the file already there in its own
    // case, not the requested name, and that file's bytes are unchanged.
    for (const char* existing : {"1.01.01.DOC", "1.01.01.doc"}) {
        SCOPED_TRACE(existing);
        fs::remove_all(dossier());
        fs::create_directories(dossier());
        testsupport::writeNotesList(path(std::string("DATI/") + existing), "dati del cantiere");
        const std::string before = readFile(path(std::string("DATI/") + existing));

        const auto r = framework::copyFileNoReplace(source, dossier(), "1.01.01.DOC");

        EXPECT_EQ(r.outcome, framework::CopyOutcome::TargetExists);
        EXPECT_EQ(r.target, path(std::string("DATI/") + existing));
        EXPECT_EQ(readFile(r.target), before);
        EXPECT_EQ(dossierNames(), (std::vector<std::string>{existing}));
    }
}

TEST_F(CopyTest, AFailureMidwayLeavesNoDocumentAndNoTemporaryFile)
{
    // Larger than one chunk, so the fault can strike between chunks.
    writeFile(source, std::string(200000, 'x'));
    // The hook is given a byte count and throws once it reaches failAt: 0 fails at its first call,
    // 1 after some data, and 200000 only once the whole file is written, so even a complete
    // temporary must be discarded.
    for (std::size_t failAt : {std::size_t{0}, std::size_t{1}, std::size_t{200000}}) {
        SCOPED_TRACE(failAt);
        vendrik::setWriteFaultHook([failAt](std::size_t written) {
            if (written >= failAt)
                throw std::runtime_error("disco pieno");
        });
        const auto r = framework::copyFileNoReplace(source, dossier(), "1.01.01.DOC");
        EXPECT_EQ(r.outcome, framework::CopyOutcome::Failed);
        // The cause is a fixed text, not the thrown exception's message.
        EXPECT_EQ(r.cause, "scrittura interrotta");
        EXPECT_TRUE(dossierNames().empty());
    }
}

TEST_F(CopyTest, AListSavedUnderTheNameDuringTheCopyIsKept)
{
    const std::string target = path("DATI/1.01.01.DOC");
    // Creates the target once the copy has begun writing. The exists check keeps it to a single
    // write, so the copy must not replace it and must still remove its own temporary file.
    vendrik::setWriteFaultHook([&](std::size_t written) {
        if (written > 0 && !fs::exists(target))
            writeFile(target, "salvata da un altro programma");
    });
    const auto r = framework::copyFileNoReplace(source, dossier(), "1.01.01.DOC");
    EXPECT_EQ(r.outcome, framework::CopyOutcome::TargetExists);
    EXPECT_EQ(r.target, target);
    EXPECT_EQ(readFile(target), "salvata da un altro programma");
    EXPECT_EQ(dossierNames(), (std::vector<std::string>{"1.01.01.DOC"})); // no temporary file left
}

TEST_F(CopyTest, ATemporaryFileLeftByACrashIsNeverListedAsAList)
{
    // What a copy killed before its rename leaves: hidden, and not a list number.
    writeFile(dir_ / "DATI" / ".~1.01.01.DOC.a1B2c3", "mezzo");
    writeFile(dir_ / "DATI" / "1.01.02.DOC", "lista");
    // The leftover temporary file starts with a dot and is not listed, either by the list-number
    // pattern or by "*".
    EXPECT_EQ(vendrik::listFiles(dossier(), "1.??.??.DOC"), (std::vector<std::string>{"1.01.02.DOC"}));
    EXPECT_EQ(vendrik::listFiles(dossier(), "*"), (std::vector<std::string>{"1.01.02.DOC"}));
}

TEST_F(CopyTest, WhatCannotBeCopiedFailsWithItsCause)
{
    // A folder named like a document, so that a source that is not a regular file is refused.
    fs::create_directories(dir_ / "LDC" / "cartella.DOC");
    const struct {
        std::string source;
        std::string folder;
    } cases[] = {
        {path("LDC/9.99.99.DOC"), dossier()},          // no such source
        {path("LDC/cartella.DOC"), dossier()},         // a folder, not a file
        {source, path("DATI/manca")},                  // no such target folder
    };
    // A name containing ".." would put the copy in the parent folder; it must fail without
    // creating anything there.
    const auto outside = framework::copyFileNoReplace(source, dossier(), "../1.01.01.DOC");
    EXPECT_EQ(outside.outcome, framework::CopyOutcome::Failed);
    EXPECT_FALSE(fs::exists(path("1.01.01.DOC")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " -> " + c.folder);
        const auto r = framework::copyFileNoReplace(c.source, c.folder, "1.01.01.DOC");
        EXPECT_EQ(r.outcome, framework::CopyOutcome::Failed);
        // Only a non-empty cause is required here, not a particular text.
        EXPECT_FALSE(r.cause.empty());
    }
    EXPECT_TRUE(dossierNames().empty());
}

TEST_F(CopyTest, RemovingDeletesPlainFilesOnly)
{
    writeFile(dir_ / "DATI" / "1.01.01.DOC", "lista");
    fs::create_directories(dir_ / "DATI" / "1.01.02.DOC");
    std::string cause;
    // removeFile succeeds only on a regular file. A folder with a document's name and a missing
    // name both fail, and the folder is still listed afterwards.
    EXPECT_TRUE(framework::removeFile(path("DATI/1.01.01.DOC"), &cause));
    EXPECT_FALSE(framework::removeFile(path("DATI/1.01.02.DOC"), &cause));
    EXPECT_FALSE(cause.empty());
    EXPECT_FALSE(framework::removeFile(path("DATI/9.99.99.DOC"), &cause));
    EXPECT_EQ(dossierNames(), (std::vector<std::string>{"1.01.02.DOC"}));
}

} // namespace
