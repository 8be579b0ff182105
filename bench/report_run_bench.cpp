// The report run over a dossier of 1,000 lists of every kind, next to the least any reader of
// those lists must do: inflate each list's word/document.xml and parse it.
//
// The lists are the sample dossier's filled lists, copied under new numbers, so every kind and
// every outcome (complete, incomplete, empty, faulty) is in the mix.

#include "bench/bench_dossier.h"
#include "bench/scratch_folder.h"
#include "engine/engine.h"
#include "tests/recording_frame.h"
#include "wordauto/opc/package.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kLists = 1000;

struct Dossier {
    benchscratch::ScratchFolder scratch{"quarvello_report_bench"};
    fs::path root = scratch.path() / "root";
    std::vector<std::string> files;

    Dossier()
    {
        benchdossier::writeRoot(benchdossier::Sources(scratch.path()), root, kLists);
        files = benchdossier::listFiles(root);
    }
};

Dossier& dossier()
{
    static Dossier d;
    return d;
}

// Best of the iterations: on a shared machine the slowest runs measure the neighbours.
constexpr int kIterations = 5;
double g_baseline = 0;
double g_run = 0;
double g_runCpu = 0; // processor time of every thread of the process

double processorSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void keepBest(double& best, double seconds)
{
    if (best == 0 || seconds < best)
        best = seconds;
}

void BM_InflateAndParse(benchmark::State& st)
{
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& f : dossier().files) {
            const auto package = wordauto::opc::Package::open(f);
            const std::string& xml = package.part("word/document.xml");
            pugi::xml_document doc;
            benchmark::DoNotOptimize(
                doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata));
        }
        keepBest(g_baseline, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    st.counters["ms_per_list"] = g_baseline / kLists * 1e3;
}

void BM_ReportRun(benchmark::State& st)
{
    engine::ProgramState state;
    state.cRootDir = dossier().root.string();
    state.cDossierDir = benchdossier::kDossierDir;
    testsupport::RecordingFrame frame;
    frame.dossierBox = state.cDossierDir;
    engine::Engine e(state, frame);
    if (!e.MTDLOAD1())
        st.SkipWithError("index not loaded");
    e.FNZLOAD();
    for (auto _ : st) {
        frame.boxes.clear();
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = processorSeconds();
        e.FNZPARSE();
        keepBest(g_runCpu, processorSeconds() - cpu0);
        keepBest(g_run, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (state.aListStatus.empty())
        st.SkipWithError("no list got a status");
    st.counters["ms_per_list"] = g_run / kLists * 1e3;
    st.counters["statuses"] = static_cast<double>(state.aListStatus.size());
}

} // namespace

BENCHMARK(BM_InflateAndParse)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK(BM_ReportRun)->Unit(benchmark::kMillisecond)->Iterations(kIterations);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_baseline > 0 && g_run > 0)
        std::printf("\nreport run over %d lists (best of %d): %.3f ms per list; inflate + parse: %.3f ms "
                    "per list; ratio %.2fx (goal: at most 2x)   %s\n",
                    kLists, kIterations, g_run / kLists * 1e3, g_baseline / kLists * 1e3, g_run / g_baseline,
                    g_run / g_baseline <= 2.0 ? "met" : "NOT MET");
    if (g_runCpu > 0)
        std::printf("processor time of the run, every thread (the lists are read ahead on other threads): "
                    "%.3f ms per list, %.2fx the floor\n",
                    g_runCpu / kLists * 1e3, g_runCpu / g_baseline);
    return 0;
}
