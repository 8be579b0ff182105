/*
 * These tests cover the settings file. INIFILE takes a name, adding ".INI" when the name lacks it
 * and finding the file whatever the case, plus an optional folder. It reads values by section and
 * key without regard to case, and writes by rewriting the file with only the touched key changed.
 * The write checks compare whole file contents, including CRLF line ends and the blank line before
 * a section. The failure checks require a runtime_error that names the file, with the file on disk
 * kept as it was and no temporary file beside it.
 */
#include "framework/inifile.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>

#include <functional>
#include <stdexcept>

using namespace testsupport;

namespace {

class IniFileTest : public TempDirTest {};

TEST_F(IniFileTest, ReadsAsTheProfileFunctionsDo)
{
    // This input exercises the read rules. Sections and keys match in any case, spaces around key
    // and value are trimmed, and enclosing quotes are dropped. The SLE0 in [Altro] must not be
    // taken for STP1's. GETNUMBER reads leading digits: "1x" gives 1, "-1" gives 0, "070" gives
    // 70.
    writeFile(dir_ / "ORMK.INI", "; impostazioni\r\n[Altro]\r\nSLE0=sbagliato\r\n[stp1]\r\n sle0 = /home/coordinatore/Cantieri 2026 \r\n"
                                 "SLE1=\"/Via Roma\"\r\nCB1=1x\r\nCB2=-1\r\nSLE9=070\r\n");
    framework::INIFILE ini("ormk", dir_.string() + "/"); // ".INI" added, the name's case ignored
    EXPECT_EQ(ini.GETSTRING("STP1", "SLE0"), "/home/coordinatore/Cantieri 2026");
    EXPECT_EQ(ini.GETSTRING("STP1", "SLE1"), "/Via Roma");
    EXPECT_EQ(ini.GETSTRING("STP1", "MANCA"), "");
    EXPECT_EQ(ini.GETSTRING("NESSUNA", "SLE0"), "");
    EXPECT_EQ(ini.GETNUMBER("STP1", "CB1"), 1);
    EXPECT_EQ(ini.GETNUMBER("STP1", "CB2"), 0);
    EXPECT_EQ(ini.GETNUMBER("STP1", "SLE9"), 70);
    EXPECT_EQ(ini.GETNUMBER("STP1", "MANCA"), 0);
    // A 300-character value is written and must read back whole.
    const std::string longValue(300, 'x');
    ini.WRITESTRING("STP1", "SLE1", "/" + longValue);
    EXPECT_EQ(ini.GETSTRING("STP1", "SLE1"), "/" + longValue); // never cut
}

TEST_F(IniFileTest, WritesChangeOnlyTheirKeyAndCreateWhatIsMissing)
{
    writeFile(dir_ / "ORMK.INI", "; impostazioni\r\n[STP1]\r\nSLE0=/radice\r\nCB1=0\r\n\r\n[Altro]\r\nX=1\r\n");
    framework::INIFILE ini("ORMK", dir_.string() + "/");
    // WRITESTRING returns the object, so calls chain. The existing CB1 is found through lower-case
    // names. CB2 goes after the section's last key, before its blank line. The new section [NUOVA]
    // is appended after a blank line.
    ini.WRITESTRING("stp1", "cb1", "1").WRITESTRING("STP1", "CB2", "1").WRITESTRING("NUOVA", "K", "v");
    EXPECT_EQ(readFile(dir_ / "ORMK.INI"),
              "; impostazioni\r\n[STP1]\r\nSLE0=/radice\r\nCB1=1\r\nCB2=1\r\n\r\n[Altro]\r\nX=1\r\n\r\n[NUOVA]\r\nK=v\r\n");
    EXPECT_EQ(listing().size(), 1u); // no temporary file left

    // A missing file is created on the first write, with no blank line before its first section.
    framework::INIFILE fresh("NUOVO.INI", dir_.string() + "/");
    fresh.WRITESTRING("STP1", "SLE0", "/a");
    EXPECT_EQ(readFile(dir_ / "NUOVO.INI"), "[STP1]\r\nSLE0=/a\r\n");
}

// What `call` threw, "" when it did not.
template <typename Call>
std::string failure(Call&& call)
{
    try {
        // Only runtime_error is caught; any other exception leaves the test.
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsSaidAndNeverWrittenOver)
{
    const fs::path ini = dir_ / "ORMK.INI";
    const struct {
        const char* what;
        std::function<void()> make;
        std::string cause;
    } cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0); },
         "Il percorso non indica un file ma una FIFO, un dispositivo o un socket"},
        {"/dev/zero", [&] { fs::create_symlink("/dev/zero", ini); },
         "Il percorso non indica un file ma una FIFO, un dispositivo o un socket"},
        {"one line over 1 MB",
         [&] { writeFile(ini, "[STP1]\r\nSLE0=" + std::string(framework::INIFILE::kMaxBytes, 'x') + "\r\n"); },
         "Il file supera la dimensione massima consentita (1 MB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // fs::remove deletes the previous case's link itself, not /dev/zero.
        fs::remove(ini);
        c.make();
        // symlink_status describes the link, not the device it points to. The size is taken only
        // from a regular file, so the other cases are compared by type alone.
        const auto status = fs::symlink_status(ini);
        const auto size = fs::is_regular_file(status) ? fs::file_size(ini) : 0;
        framework::INIFILE settings("ORMK", dir_.string() + "/");
        const std::string said =
            "Impossibile leggere il file delle impostazioni (" + c.cause + "): \"" + ini.string() + "\"";
        EXPECT_EQ(failure([&] { settings.GETSTRING("STP1", "SLE0"); }), said);
        EXPECT_EQ(failure([&] { settings.WRITESTRING("STP1", "CB1", "1"); }), said);
        EXPECT_EQ(fs::symlink_status(ini).type(), status.type());
        if (fs::is_regular_file(status)) {
            EXPECT_EQ(fs::file_size(ini), size);
        }
        EXPECT_EQ(listing().size(), 1u); // nothing written beside it
    }
}

TEST_F(IniFileTest, ThePathStaysWhereTheCurrentFolderWasWhenMade)
{
    const fs::path work = dir_ / "lavoro";
    fs::create_directories(work);
    fs::create_directories(dir_ / "altrove");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(work.string()));
    // With no folder given, the path is fixed from the current folder at construction and stays
    // there after the current folder changes.
    framework::INIFILE settings("ORMK");
    EXPECT_EQ(settings.path(), (work / "ORMK.INI").string());
    settings.WRITESTRING("STP1", "CB1", "1");

    // Moved elsewhere, it still writes its own file; with its folder gone it says so.
    QDir::setCurrent(QString::fromStdString((dir_ / "altrove").string()));
    settings.WRITESTRING("STP1", "CB2", "1");
    EXPECT_EQ(readFile(work / "ORMK.INI"), "[STP1]\r\nCB1=1\r\nCB2=1\r\n");
    QDir::setCurrent(QString::fromStdString(work.string()));
    // The current folder is `work` itself when it is removed, so the next write finds its folder
    // gone and must throw instead of writing anywhere else.
    fs::remove_all(work);
    EXPECT_EQ(failure([&] { settings.WRITESTRING("STP1", "CB3", "1"); }),
              "Impossibile salvare il file (Cartella inesistente): \"" + (work / "ORMK.INI").string() + "\"");
    QDir::setCurrent(previous);
    // An empty altrove shows that the write made from there went to `work`.
    EXPECT_TRUE(fs::is_empty(dir_ / "altrove"));
    EXPECT_EQ(listing().size(), 1u);
}

TEST_F(IniFileTest, AValueWithALineBreakIsRefusedAndTheFileKept)
{
    writeFile(dir_ / "ORMK.INI", "[STP1]\r\nSLE0=/radice\r\n");
    framework::INIFILE settings("ORMK", dir_.string() + "/");
    // CR, LF and CRLF are all refused. The write throws a message naming the file, and the old
    // value stays readable.
    for (const char* value : {"/a\nb", "/a\rb", "/a\r\n[ALTRO]"}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(framework::INIFILE::canHold(value));
        EXPECT_NE(failure([&] { settings.WRITESTRING("STP1", "SLE0", value); }).find("ORMK.INI"), std::string::npos);
        EXPECT_EQ(settings.GETSTRING("STP1", "SLE0"), "/radice");
    }
    EXPECT_TRUE(framework::INIFILE::canHold("/home/coordinatore/Cantieri 2026"));
}

} // namespace
