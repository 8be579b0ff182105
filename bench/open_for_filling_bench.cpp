// What an open for filling costs: it reads through every part a save would copy, so that what
// is typed can always be saved.
//
// 1. The bench list (bench/field_list.h) opened for filling and read-only, beside inflating and
//    parsing its main part; the best of `--runs` runs each (default 20).
// 2. A package of many parts and a content type list of many more overrides, opened for
//    filling at 1,000 and 3,000 parts by 50,000 and 150,000 overrides, the best of 3 runs:
//    the time per override shows whether it grows in proportion.

#include "bench/field_list.h"
#include "bench/inflate_parse.h"
#include "bench/scratch_folder.h"
#include "data/docbuilder/docbuilder.h"
#include "wordauto/opc/package.h"
#include "wordauto/word.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using namespace wordauto;

namespace {

double bestMs(int runs, const std::function<void()>& once)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        once();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void openAndClose(const std::string& file, bool readOnly)
{
    DOC_Application app;
    app.Documents().Open(file, false, readOnly).Close(wdDoNotSaveChanges);
    app.Quit(wdDoNotSaveChanges);
}

// The bench list's main part, `parts` small pictures and `overrides` content types, one for
// each picture and the rest for parts the package does not hold.
std::string manyParts(const std::string& listFile, int parts, int overrides)
{
    auto pkg = opc::Package::open(listFile);
    for (int i = 0; i < parts; ++i)
        pkg.setPart("word/media/p" + std::to_string(i) + ".png", "p");
    for (int i = 0; i < overrides; ++i)
        pkg.setOverride(i < parts ? "word/media/p" + std::to_string(i) + ".png"
                                  : "word/altro" + std::to_string(i) + ".xml",
                        i < parts ? "image/png" : "application/xml");
    return pkg.toBytes();
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 20;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
    const benchscratch::ScratchFolder scratch("quarvello_open_for_filling_bench");
    const fs::path& dir = scratch.path();
    const std::string list = (dir / "lista.doc").string();
    docbuilder::write(benchlist::fieldList(), list);

    const double floor = bestMs(runs, [&] { benchbaseline::inflateAndParse(list); });
    const double readOnly = bestMs(runs, [&] { openAndClose(list, true); });
    const double filling = bestMs(runs, [&] { openAndClose(list, false); });
    std::printf("bench list, best of %d: inflate + parse %.2f ms; open read-only %.2f ms (%.2fx); "
                "open for filling %.2f ms (%.2fx)\n",
                runs, floor, readOnly, readOnly / floor, filling, filling / floor);

    for (const int parts : {1000, 3000}) {
        for (const int overrides : {50000, 150000}) {
            const std::string file = (dir / ("parti" + std::to_string(parts) + ".doc")).string();
            std::FILE* out = std::fopen(file.c_str(), "wb");
            const std::string bytes = manyParts(list, parts, overrides);
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
            const double ms = bestMs(3, [&] { openAndClose(file, false); });
            std::printf("%5d parts x %6d overrides: open for filling %8.1f ms, %.2f us per override\n",
                        parts, overrides, ms, ms * 1000.0 / overrides);
            std::fflush(stdout);
        }
    }
    return 0;
}
