// Owner files: a list opened for filling is held by an owner file beside it, which another
// instance or program reads to open the list read-only, naming who holds it; a crash's leftover
// of this user is taken over; and no save replaces a file that changed on disk meanwhile.
#include "data/docbuilder/docbuilder.h"
#include "runtime/file_lookup.h"
#include "tests/test_support.h"
#include "wordauto/doc/owner_file.h"
#include "wordauto/word.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;
using wordauto::DOC_Application;

namespace {

// The name this user's owner files carry, as the account gives it.
std::string thisUsersName()
{
    // Takes the GECOS field up to its first comma, so a field of "A B,ufficio" gives "A B"; an
    // empty result falls back to the login name, and an account with no entry falls back to the
    // numeric uid.
    const passwd* pw = ::getpwuid(::getuid());
    std::string gecos = pw && pw->pw_gecos ? pw->pw_gecos : "";
    gecos = gecos.substr(0, gecos.find(','));
    return !gecos.empty() ? gecos : pw ? pw->pw_name : std::to_string(::getuid());
}

std::string thisHost()
{
    // The buffer is zero-filled and gethostname is given one byte less than its size, so the name
    // stays NUL-terminated even when it is truncated.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

std::string thisLogin()
{
    // Gives the login name, or the uid's digits when the account has no entry; the crash test
    // passes it to ownerFileBytes to build the record it expects.
    const passwd* pw = ::getpwuid(::getuid());
    return pw ? pw->pw_name : std::to_string(::getuid());
}

class OwnerFileTest : public TempDirTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that path() has its folder; XDG_CACHE_HOME is then pointed
        // into that folder so no run writes to the user's real cache.
        TempDirTest::SetUp();
        ::setenv("XDG_CACHE_HOME", path("cache").c_str(), 1);
        list = path("1.02.02.DOC");
        docbuilder::Document d;
        d.body = {docbuilder::TextField{"f001", "Rossi"}};
        docbuilder::write(d, list);
        // Saved a while ago, as the lists of a dossier are.
        fs::last_write_time(list, fs::file_time_type::clock::now() - std::chrono::minutes(5));
        // Kept so tests can show that refused saves and discarded edits left the list's bytes
        // unchanged.
        original = readFile(list);
        owner = path("~$1.02.02.DOC");
    }
    void TearDown() override
    {
        ::unsetenv("XDG_CACHE_HOME");
        TempDirTest::TearDown();
    }

    std::string fieldOnDisk() const
    {
        // A separate instance opens the list read-only, so it takes no hold and makes no owner
        // file, then closes without saving.
        DOC_Application reader;
        const std::string value = reader.Documents().Open(list, false, true).FormFields().Item("f001").Result();
        reader.Quit(0);
        return value;
    }

    // A child process opens the list for filling and reports on `ready`; it then waits for a
    // byte on `go` and closes Word properly, or dies at once when `crash`.
    pid_t fillInChild(int ready, int go, bool crash)
    {
        // In the parent, fork returns the child's pid or -1, and callers reject -1 with ASSERT_GT;
        // only the child goes past this return.
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        // Exit status 1 means an exception was thrown, 2 that the list opened read-only, and 0
        // that this child held it for filling.
        int code = 1;
        try {
            DOC_Application word;
            word.Documents().Open(list, false, false).FormFields().Item("f001").Result("Figlio");
            code = word.ActiveDocument().ReadOnly() ? 2 : 0;
            // _exit skips Quit and every destructor, so the owner file is left behind just as
            // after a real crash.
            if (crash)
                ::_exit(code);
            // One byte on ready tells the parent the list is held; the blocking read on go keeps
            // it held until the parent writes back.
            char c = 1;
            (void)::write(ready, &c, 1);
            (void)::read(go, &c, 1);
            // Closing without saving removes the owner file and drops "Figlio"; the parent checks
            // both afterwards.
            word.Quit(0);
        } catch (...) {
        }
        ::_exit(code);
    }

    std::string list;
    std::string original;
    std::string owner;
};

TEST_F(OwnerFileTest, ASecondInstanceOpensAHeldListReadOnlyAndTheOwnerFileGoesAtTheClose)
{
    DOC_Application first;
    auto held = first.Documents().Open(list, false, false);
    EXPECT_FALSE(held.ReadOnly());
    ASSERT_TRUE(fs::exists(owner));
    // Word's record: the name's length, then the name.
    const std::string bytes = readFile(owner);
    const std::string name = thisUsersName();
    // The record must run past the name to more than 162 bytes; the length byte is cast to
    // unsigned char so that a length above 127 is not read as negative.
    ASSERT_GT(bytes.size(), 162u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), name.size());
    EXPECT_EQ(bytes.substr(1, name.size()), name);

    // A second instance in the same process finds the owner file and gets the list read-only, with
    // a notice naming the holder.
    DOC_Application second;
    auto other = second.Documents().Open(list, false, false);
    EXPECT_TRUE(other.ReadOnly());
    EXPECT_NE(other.ReadOnlyNotice().find("aperto per la modifica da " + name), std::string::npos)
        << other.ReadOnlyNotice();
    other.FormFields().Item("f001").Result("Verdi");
    EXPECT_THROW(other.Save(), wordauto::WordError);
    second.Quit(0);
    EXPECT_TRUE(fs::exists(owner)); // the reader leaves the holder's file alone

    held.FormFields().Item("f001").Result("Bianchi");
    held.Save();
    // Close, not Save, removes the owner file; fieldOnDisk then opens read-only, so it checks the
    // saved value without taking a new hold.
    held.Close();
    EXPECT_FALSE(fs::exists(owner));
    EXPECT_EQ(fieldOnDisk(), "Bianchi");
    first.Quit(0);
}

TEST_F(OwnerFileTest, AListHeldByAnotherProcessOpensReadOnlyUntilThatProcessCloses)
{
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = fillInChild(ready[1], go[0], false);
    ASSERT_GT(child, 0);
    char c = 0;
    // Blocks until the child holds the list, so the open below cannot come before the child's.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    DOC_Application word;
    auto doc = word.Documents().Open(list, false, false);
    EXPECT_TRUE(doc.ReadOnly());
    // The holder is this same user in another process that is still alive, so the list stays
    // read-only, unlike the crash case below.
    EXPECT_NE(doc.ReadOnlyNotice().find(thisUsersName()), std::string::npos) << doc.ReadOnlyNotice();
    word.Quit(0);

    ASSERT_EQ(::write(go[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 0 means the child had opened the list for filling, not read-only.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
    EXPECT_FALSE(fs::exists(owner));

    DOC_Application after;
    EXPECT_FALSE(after.Documents().Open(list, false, false).ReadOnly());
    after.Quit(0);
    EXPECT_EQ(readFile(list), original);
}

TEST_F(OwnerFileTest, AnOwnerFileLeftByACrashOfThisUserIsTakenOver)
{
    const pid_t child = fillInChild(-1, -1, true);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // A status of zero means the child held the list before dying, so the owner file below is its
    // own.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::exists(owner)); // the crash left it

    DOC_Application word;
    auto doc = word.Documents().Open(list, false, false);
    EXPECT_FALSE(doc.ReadOnly());
    EXPECT_EQ(doc.ReadOnlyNotice(), "");
    // The leftover is rewritten with this process's identity: the same name, login and host, but
    // the current pid.
    EXPECT_EQ(readFile(owner),
              wordauto::detail::ownerFileBytes(thisUsersName(), thisLogin(), thisHost(), ::getpid()));
    doc.FormFields().Item("f001").Result("Bianchi");
    doc.Save();
    word.Quit(0);
    EXPECT_FALSE(fs::exists(owner));
    EXPECT_EQ(fieldOnDisk(), "Bianchi");
}

TEST_F(OwnerFileTest, AnyoneElsesOwnerFileLeavesTheListToThemAndIsKept)
{
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        std::string holder;
    };
    // Each case is a holder's file in one of the accepted layouts, with the name the notice must
    // show; records that cannot be read fall back to "un altro utente".
    const Case cases[] = {
        {"Word's file of another machine", "~$1.02.02.DOC",
         wordauto::detail::ownerFileBytes("Niccolò Rossi", "nrossi", "altro-pc", 4242), "Niccolò Rossi"},
        // Process 1 always runs: not a crash's leftover though it is this user's, here.
        {"ours of a process that runs", "~$1.02.02.DOC",
         wordauto::detail::ownerFileBytes("Collega", thisLogin(), thisHost(), 1), "Collega"},
        {"Word's record alone, in Latin-1", "~$1.02.02.DOC", std::string("\x05Lucr\xe8", 6) + std::string(156, ' '),
         "Lucrè"},
        {"LibreOffice's lock", ".~lock.1.02.02.DOC#",
         "Giulia Bianchi,gbianchi,pc-ufficio,12.12.2026 10:00,file:///x;\n", "Giulia Bianchi"},
        {"LibreOffice's lock without a full name", ".~lock.1.02.02.DOC#", ",gbianchi,pc,12.12.2026 10:00,x;\n",
         "gbianchi"},
        {"a length beyond the record", "~$1.02.02.DOC", std::string("\xc8") + "Nome", "un altro utente"},
        {"control characters", "~$1.02.02.DOC", "\x09Mario\n\x1b[2J", "Mario[2"},
        {"an empty file", "~$1.02.02.DOC", "", "un altro utente"},
    };
    // Every case must leave the list read-only, refuse the save, keep the holder's file byte for
    // byte and leave the list unchanged; removing the file lets the next case start with no
    // holder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path(c.file), c.bytes);
        DOC_Application word;
        auto doc = word.Documents().Open(list, false, false);
        EXPECT_TRUE(doc.ReadOnly());
        // The holder is matched between "da " and ":", so the notice must show exactly that name.
        // The LibreOffice lock gives its first comma field, or the login when that field is empty.
        // In the control-character case the length byte 9 takes "Mario\n", the 0x1b byte and "[2",
        // and dropping the two control bytes leaves "Mario[2".
        EXPECT_NE(doc.ReadOnlyNotice().find("da " + c.holder + ":"), std::string::npos) << doc.ReadOnlyNotice();
        doc.FormFields().Item("f001").Result("Verdi");
        EXPECT_THROW(doc.Save(), wordauto::WordError);
        word.Quit(0);
        EXPECT_EQ(readFile(path(c.file)), c.bytes);
        EXPECT_EQ(readFile(list), original);
        fs::remove(path(c.file));
    }
}

TEST_F(OwnerFileTest, AnOwnerFileThatIsAPipeIsReadWithoutWaiting)
{
    // Opening a FIFO for reading normally blocks until a writer appears; the test passes only if
    // the open returns, with the pipe read as an unreadable record and left in place.
    ASSERT_EQ(::mkfifo(owner.c_str(), 0600), 0);
    DOC_Application word;
    auto doc = word.Documents().Open(list, false, false);
    EXPECT_TRUE(doc.ReadOnly());
    EXPECT_NE(doc.ReadOnlyNotice().find("da un altro utente:"), std::string::npos) << doc.ReadOnlyNotice();
    word.Quit(0);
    EXPECT_TRUE(fs::exists(owner));
}

TEST_F(OwnerFileTest, ReadOnlyOpensAndDamagedFilesLeaveNoOwnerFile)
{
    DOC_Application word;
    word.Documents().Open(list, false, true);
    EXPECT_FALSE(fs::exists(owner));
    word.Quit(0);
    // The file starts like a zip archive but holds no package; the failed open must leave no owner
    // file, so only the list stays in listing().
    writeFile(list, "PK\x03\x04 not a package");
    DOC_Application again;
    EXPECT_THROW(again.Documents().Open(list, false, false), wordauto::WordError);
    again.Quit(0);
    EXPECT_EQ(listing().size(), 1u);
}

TEST_F(OwnerFileTest, SavedUnderAnotherNameTheListIsNoLongerHeld)
{
    DOC_Application word;
    auto doc = word.Documents().Open(list, false, false);
    ASSERT_TRUE(fs::exists(owner));
    doc.FormFields().Item("f001").Result("Bianchi");
    // SaveAs moves the document to copia.DOC, so the hold on the old list and its owner file are
    // given up.
    doc.SaveAs(path("copia.DOC"));
    EXPECT_FALSE(fs::exists(owner));
    DOC_Application other;
    EXPECT_FALSE(other.Documents().Open(list, false, false).ReadOnly());
    other.Quit(0);
    word.Quit(0);
}

TEST_F(OwnerFileTest, AFileChangedOnDiskAfterTheOpenIsNotReplaced)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& other)> change;
    };
    const Case cases[] = {
        {"written over in place",
         [this](const std::string& other) {
             writeFile(list, other);
         }},
        // Same size and time, another file: only the inode tells.
        {"replaced by a rename keeping size and time",
         [this](const std::string&) {
             // Writing the original bytes and restoring the original time makes size and
             // modification time match, while the rename swaps in another inode.
             const auto time = fs::last_write_time(list);
             writeFile(path("nuovo"), original);
             fs::last_write_time(path("nuovo"), time);
             fs::rename(path("nuovo"), list);
         }},
    };
    docbuilder::Document d;
    d.body = {docbuilder::TextField{"f001", "Altro programma"}};
    const std::string otherBytes = (docbuilder::write(d, path("altro.DOC")), readFile(path("altro.DOC")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the list the previous case changed; each case's change comes only after the
        // open, and that change is what the save must notice.
        writeFile(list, original);
        DOC_Application word;
        auto doc = word.Documents().Open(list, false, false);
        ASSERT_FALSE(doc.ReadOnly());
        doc.FormFields().Item("f001").Result("Bianchi");
        c.change(otherBytes);
        // Captured after the change, so the check below proves the refused save left the other
        // program's file as it found it.
        const std::string onDisk = readFile(list);
        try {
            doc.Save();
            ADD_FAILURE() << "saved over a file changed on disk";
        } catch (const wordauto::WordError& e) {
            EXPECT_NE(std::string(e.what()).find("modificato da un altro programma"), std::string::npos) << e.what();
        }
        EXPECT_EQ(readFile(list), onDisk);
        EXPECT_FALSE(doc.Saved());
        word.Quit(0);
    }
}

TEST_F(OwnerFileTest, SavingTwiceIsNoChangeOnDisk)
{
    DOC_Application word;
    auto doc = word.Documents().Open(list, false, false);
    doc.FormFields().Item("f001").Result("Bianchi");
    // The first save rewrites the file; the second must measure changes on disk against that save,
    // or it would be refused as in the test above.
    doc.Save();
    doc.FormFields().Item("f001").Result("Verdi");
    EXPECT_NO_THROW(doc.Save());
    word.Quit(0);
    EXPECT_EQ(fieldOnDisk(), "Verdi");
}

TEST_F(OwnerFileTest, OwnerFilesAreNoListsOfTheDossier)
{
    DOC_Application word;
    word.Documents().Open(list, false, false);
    writeFile(path(".~lock.1.02.01.DOC#"), "x,y,z,d,p;\n");
    EXPECT_EQ(vendrik::listFiles(dir_.string(), "?.??.??.DOC", true),
              std::vector<std::string>{"1.02.02.DOC"});
    word.Quit(0);
}

} // namespace
