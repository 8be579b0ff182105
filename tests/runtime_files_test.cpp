// The one atomic write and the one bounded read of a regular file, on files in a temporary
// folder, the write's system calls recorded or failed through its seam.
#include "runtime/atomic_write.h"
#include "runtime/file_read.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDirTest;
using testsupport::writeFile;
using vendrik::WriteMode;
using vendrik::WriteOutcome;

// One call as the seam saw it. A write fills fd and size, a flush fills fd, and a rename fills
// from and to, so the test can check the order, the descriptor and the byte total afterwards.
struct Call {
    std::string what; // "write", "flush" or "rename"
    int fd = -1;
    std::size_t size = 0;
    std::string from, to;
};

// The tests replace the process-wide system calls and fault hook of writeFileAtomically, so the
// fixture has to put both back.
class AtomicWriteTest : public TempDirTest {
protected:
    void TearDown() override
    {
        // Runs even when an ASSERT returned from the test early, so a failing case cannot leave
        // later tests writing through recording or failing lambdas that capture a finished
        // fixture.
        vendrik::setWriteSystemCalls(vendrik::systemWriteCalls());
        vendrik::setWriteFaultHook(nullptr);
        TempDirTest::TearDown();
    }
    // Every call is recorded, then made as the system makes it.
    void recordCalls()
    {
        // The real calls are captured by value before they are replaced, so each recording lambda
        // forwards to the system and not back into itself.
        const auto system = vendrik::systemWriteCalls();
        vendrik::setWriteSystemCalls({
            [this, system](int fd, const void* data, std::size_t size) {
                calls.push_back({"write", fd, size, {}, {}});
                return system.write(fd, data, size);
            },
            [this, system](int fd) {
                calls.push_back({"flush", fd, 0, {}, {}});
                return system.flush(fd);
            },
            [this, system](const char* from, const char* to, WriteMode mode) {
                calls.push_back({"rename", -1, 0, from, to});
                return system.rename(from, to, mode);
            },
        });
    }
    // Calls in the order they were made. Each case clears it before calling recordCalls.
    std::vector<Call> calls;
};

TEST_F(AtomicWriteTest, TheBytesAreWrittenThenFlushedAndOnlyThenRenamed)
{
    const struct {
        const char* name;
        std::size_t size;
        WriteMode mode;
        bool existing;
    } cases[] = {
        {"new.docx", 10, WriteMode::Replace, false},
        {"old.docx", 10, WriteMode::Replace, true},
        {"large.docx", 200000, WriteMode::Replace, true}, // several chunks
        {"copy.docx", 200000, WriteMode::NoReplace, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = path(c.name);
        if (c.existing)
            writeFile(target, "contenuto precedente");
        const std::string bytes(c.size, 'x');
        calls.clear();
        recordCalls();
        const auto result = vendrik::writeFileAtomically(target, bytes, c.mode);
        // The real calls go back in before any check, so the recording lambdas, which hold this,
        // are in force only for the write itself.
        vendrik::setWriteSystemCalls(vendrik::systemWriteCalls());

        ASSERT_EQ(result.outcome, WriteOutcome::Written) << result.message;
        EXPECT_EQ(readFile(target), bytes);
        // There must be at least one write, the flush and the rename. Every call but the last two
        // must be a write on the flushed descriptor. For 10 bytes that is write, flush, rename.
        // For 200000 bytes there may be several writes whose sizes add up to 200000.
        ASSERT_GE(calls.size(), 3u);
        const Call& flush = calls[calls.size() - 2];
        const Call& rename = calls.back();
        std::size_t written = 0;
        // Writing the bound as i + 2 < size keeps the unsigned subtraction from wrapping when
        // there are fewer than two calls.
        for (std::size_t i = 0; i + 2 < calls.size(); ++i) {
            EXPECT_EQ(calls[i].what, "write");
            EXPECT_EQ(calls[i].fd, flush.fd);
            written += calls[i].size;
        }
        EXPECT_EQ(written, bytes.size());
        EXPECT_EQ(flush.what, "flush");
        EXPECT_EQ(rename.what, "rename");
        EXPECT_EQ(rename.to, target);
        // The temporary file is hidden, beside the target.
        EXPECT_EQ(fs::path(rename.from).parent_path(), dir_);
        EXPECT_EQ(fs::path(rename.from).filename().string().front(), '.');
        // After the rename the temporary name must be gone, because it has become the target.
        EXPECT_FALSE(fs::exists(rename.from));
    }
}

TEST_F(AtomicWriteTest, AFailingStepLeavesTheOldFileAndSaysWhy)
{
    const std::string target = path("lista.docx");
    const std::string before = "contenuto precedente";
    const auto system = vendrik::systemWriteCalls();
    // Builds a generic lambda that accepts any arguments, so it fits the write, flush or rename
    // slot. It sets errno to the given error and returns -1.
    auto failing = [](int error) {
        return [error](auto&&...) {
            errno = error;
            return -1;
        };
    };
    struct Case {
        const char* step;
        vendrik::WriteSystemCalls calls;
        // Called by the write with the count of bytes written so far. Throwing from it stops the
        // write partway.
        std::function<void(std::size_t)> hook;
        std::string cause;
    };
    const Case cases[] = {
        {"write", {failing(ENOSPC), system.flush, system.rename}, nullptr, "Spazio su disco esaurito"},
        {"flush", {system.write, failing(EIO), system.rename}, nullptr, "Errore di lettura o scrittura sul disco"},
        {"rename", {system.write, system.flush, failing(EACCES)}, nullptr, "Permesso negato"},
        {"midway",
         system,
         [](std::size_t written) {
             // The first report of one or more bytes throws. The temporary file then already holds
             // some data, and the write must still remove it.
             if (written >= 1)
                 throw std::runtime_error("disco pieno");
         },
         "scrittura interrotta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        writeFile(target, before);
        // Snapshot of the folder's entries. Comparing it afterwards shows that no temporary file
        // was left behind.
        const auto listingBefore = listing();
        vendrik::setWriteSystemCalls(c.calls);
        vendrik::setWriteFaultHook(c.hook);
        const auto result = vendrik::writeFileAtomically(target, std::string(100000, 'y'));
        // The real calls and an empty hook are restored before the checks, so an ASSERT cannot
        // carry the failing calls into the next case.
        vendrik::setWriteSystemCalls(system);
        vendrik::setWriteFaultHook(nullptr);

        EXPECT_EQ(result.outcome, WriteOutcome::Failed);
        EXPECT_EQ(result.cause, c.cause);
        // For the rename case, for example, the message reads: Impossibile salvare il file
        // (Permesso negato): "<target>".
        EXPECT_EQ(result.message, "Impossibile salvare il file (" + c.cause + "): \"" + target + "\"");
        EXPECT_EQ(readFile(target), before);
        EXPECT_EQ(listing(), listingBefore); // no temporary file left
    }
    // With the real calls, a target whose folder does not exist gets its own cause.
    const std::string missing = path("manca/lista.docx");
    EXPECT_EQ(vendrik::writeFileAtomically(missing, "x").cause, "Cartella inesistente");
}

TEST_F(AtomicWriteTest, NoReplaceKeepsAFileThereBeforeOrComeMeanwhile)
{
    const std::string target = path("1.01.01.DOC");
    for (bool meanwhile : {false, true}) {
        SCOPED_TRACE(meanwhile);
        // Each round starts with no target, so the only file there is the one the round itself
        // makes.
        fs::remove(target);
        if (!meanwhile)
            writeFile(target, "già qui");
        else
            vendrik::setWriteFaultHook([&](std::size_t written) {
                // "nuovo" is 5 bytes long, so the other file appears after every byte is written
                // but before the rename. NoReplace must still refuse to overwrite it.
                if (written == 5)
                    writeFile(target, "già qui"); // another program saved it during the write
            });
        const auto result = vendrik::writeFileAtomically(target, "nuovo", WriteMode::NoReplace);
        vendrik::setWriteFaultHook(nullptr);
        EXPECT_EQ(result.outcome, WriteOutcome::TargetExists);
        EXPECT_EQ(readFile(target), "già qui");
        // Only the target is left, so the temporary file was removed in both rounds.
        EXPECT_EQ(listing().size(), 1u); // no temporary file left
    }
}

class FileReadTest : public TempDirTest {};

TEST_F(FileReadTest, OnlyARegularFileWithinTheBoundIsRead)
{
    constexpr std::size_t bound = 1000;
    writeFile(dir_ / "ok", std::string(bound, 'a'));
    writeFile(dir_ / "over", std::string(bound + 1, 'a'));
    // Makes a FIFO. Opening it for reading in the usual way would block until a writer appears.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // The link leads to a device, so readRegularFile must judge the file the link points to and
    // not the link itself.
    fs::create_symlink("/dev/zero", dir_ / "zero");
    fs::create_directory(dir_ / "folder");
    const struct {
        const char* name;
        vendrik::ReadFault fault;
    } cases[] = {
        {"ok", vendrik::ReadFault::None},
        {"over", vendrik::ReadFault::TooLarge},
        {"fifo", vendrik::ReadFault::Special}, // refused without waiting for a writer
        {"zero", vendrik::ReadFault::Special}, // a device that never ends
        {"folder", vendrik::ReadFault::Folder},
        {"missing", vendrik::ReadFault::Missing},
        {"ok/below", vendrik::ReadFault::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bound is inclusive. "ok", at exactly 1000 bytes, is read. "over", at 1001 bytes, is
        // TooLarge.
        const auto read = vendrik::readRegularFile(path(c.name), bound);
        EXPECT_EQ(read.fault, c.fault);
        // A cause is given exactly when there is a fault, and bytes stay empty on every fault.
        EXPECT_EQ(read.cause.empty(), c.fault == vendrik::ReadFault::None);
        EXPECT_EQ(read.bytes, c.fault == vendrik::ReadFault::None ? std::string(bound, 'a') : std::string());
    }
}

} // namespace
