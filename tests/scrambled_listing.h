#pragma once

// The sample root on a disk that lists a folder in no particular order: a tmpfs lists files
// newest first, so a dossier whose lists were made in a scrambled order is listed neither in
// list order nor in its reverse. Where there is no tmpfs the scratch folder's own file system
// lists them in whatever order it keeps.
#include "runtime/file_lookup.h"
#include "tests/sample_root_fixture.h"

#include <sys/vfs.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

inline bool isTmpfs(const std::filesystem::path& folder)
{
    constexpr long kTmpfsMagic = 0x01021994;
    struct statfs st {};
    return ::statfs(folder.c_str(), &st) == 0 && static_cast<long>(st.f_type) == kTmpfsMagic;
}

// Makes every plain file of `folder` again, one by one in a fixed scrambled order.
inline void remakeScrambled(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file())
            files[e.path().filename().string()] = readFile(e.path());
    std::vector<std::string> order;
    for (const auto& [name, bytes] : files) {
        std::filesystem::remove(folder / name);
        order.push_back(name);
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(29));
    for (const auto& name : order)
        writeFile(folder / name, files.at(name));
}

// The sample root copied to a scratch folder on a tmpfs (/dev/shm) when the machine has one,
// its dossier's files made in a scrambled order; the engine's root is the copy.
class ScrambledSampleRootTest : public SampleRootTest {
protected:
    void SetUp() override
    {
        SampleRootTest::SetUp();
        if (HasFatalFailure())
            return;
        const std::filesystem::path shm = "/dev/shm";
        std::string tmpl = ((isTmpfs(shm) ? shm : dir_) / "quarvello_listing_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        scratch_ = tmpl;
        std::filesystem::copy(root, scratch_ / "root", std::filesystem::copy_options::recursive);
        root = (scratch_ / "root").string();
        state.cRootDir = root;
        folder = state.dossierFolder();
        remakeScrambled(folder);
    }
    void TearDown() override
    {
        SampleRootTest::TearDown();
        if (!scratch_.empty())
            std::filesystem::remove_all(scratch_);
    }

    // The dossier's list numbers in list order, as the list index gives them.
    std::vector<std::string> listsInIndexOrder() const
    {
        std::vector<std::string> out;
        for (const auto& row : state.aListIndex)
            if (vendrik::findFile(folder, row.number + ".DOC"))
                out.push_back(row.number);
        return out;
    }

private:
    std::filesystem::path scratch_;
};

} // namespace testsupport
