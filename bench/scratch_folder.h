#pragma once

// A bench's own scratch folder: made fresh under TMPDIR (mkdtemp), so two benches running at
// once never share one, and removed with all it holds when the bench ends, a failure included
// (fail() below).

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace benchscratch {

namespace fs = std::filesystem;

// The folder in use, removed by an exit through fail() as well.
inline fs::path& current()
{
    static fs::path folder;
    return folder;
}

inline void removeCurrent()
{
    std::error_code ignored; // nothing more to do about a folder that will not go
    if (!current().empty())
        fs::remove_all(current(), ignored);
    current().clear();
}

class ScratchFolder {
public:
    // `bench` names the folder: TMPDIR/<bench>_XXXXXX.
    explicit ScratchFolder(const std::string& bench)
    {
        std::string tmpl = (fs::temp_directory_path() / (bench + "_XXXXXX")).string();
        if (!::mkdtemp(tmpl.data())) {
            std::fprintf(stderr, "%s: cannot make a scratch folder under %s\n", bench.c_str(),
                         fs::temp_directory_path().c_str());
            std::exit(1);
        }
        current() = tmpl;
        path_ = tmpl;
    }
    ~ScratchFolder() { removeCurrent(); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Ends the bench with a message, its scratch folder removed.
[[noreturn]] inline void fail(const std::string& bench, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", bench.c_str(), why.c_str());
    removeCurrent();
    std::exit(1);
}

} // namespace benchscratch
