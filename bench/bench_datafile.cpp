// Saving and reading a data file of 10^6 points; the reading on one thread
// and on all (BM_ReadDataFile/1 and /<cores>). With ZEM_BENCH_DATA_FILE
// naming a data file, also the reading of that file (BM_ReadNamedFile), for
// measuring the reading of a real file alone.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "core/app/data_file_commands.h"
#include "core/app/workbench.h"
#include "core/datafile/data_file_writer.h"
#include "support/null_ui.h"

namespace {

using namespace zem;

// Yes to the size question.
struct QuietUi : test::NullUi {
    QuietUi() : NullUi(MsgAnswer::Yes) {}
};

constexpr int Points = 1000000;

// A store of 10^6 points over 10 steps of a 100 x 1000 area, half of them
// exact fractions, half floating values.
void fill(Workbench& wb)
{
    std::mt19937 rng(42);
    std::uniform_int_distribution<std::int32_t> num(-1000, 1000);
    std::uniform_real_distribution<double> real(-1.0, 1.0);
    auto& map = wb.store.map;
    for (int i = 0; i < Points; ++i) {
        Lk k;
        k.coo[0] = i / 100000;
        k.coo[1] = (i / 1000) % 100;
        k.coo[2] = i % 1000;
        cotyp q = (i % 2) ? cotyp(ratyp(num(rng) | 1, 997)) : cotyp(ratyp(real(rng)), ratyp(real(rng)));
        map.insert_hint(map.end(), k, q);
    }
    wb.shell.setWl(0);  // no size question
}

// A temporary folder for the files, removed at exit.
struct BenchDir {
    BenchDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zem_bench_XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        path = tmpl;
    }
    ~BenchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

std::filesystem::path benchDir()
{
    static const BenchDir dir;
    return dir.path;
}

void BM_SaveDataFile(benchmark::State& state)
{
    QuietUi ui;
    auto wb = std::make_unique<Workbench>(ui);
    fill(*wb);
    const std::string name = (benchDir() / "bench.aa1").string();
    for (auto _ : state) {
        if (!SaveDataFile(*wb, name, true))
            state.SkipWithError("save failed");
    }
    const auto bytes = std::filesystem::file_size(name);
    state.SetBytesProcessed(std::int64_t(bytes) * state.iterations());
    state.counters["points"] = Points;
}

void BM_ReadDataFile(benchmark::State& state)
{
    QuietUi ui;
    auto wb = std::make_unique<Workbench>(ui);
    const std::string name = (benchDir() / "bench_read.aa1").string();
    {
        auto src = std::make_unique<Workbench>(ui);
        fill(*src);
        SaveDataFile(*src, name, true);
    }
    wb->fileName = name;
    wb->runtime.setThreads(int(state.range(0)));
    for (auto _ : state) {
        if (!ReadDataFile(*wb, ReadAllSteps) || wb->store.map.size() != std::size_t(Points))
            state.SkipWithError("read failed");
    }
    const auto bytes = std::filesystem::file_size(name);
    state.SetBytesProcessed(std::int64_t(bytes) * state.iterations());
    state.counters["points"] = Points;
    state.counters["threads"] = double(state.range(0));
}

void BM_ReadNamedFile(benchmark::State& state, const std::string& name)
{
    QuietUi ui;
    auto wb = std::make_unique<Workbench>(ui);
    wb->fileName = name;
    wb->runtime.setThreads(int(state.range(0)));
    ReadDataFile(*wb, ReadAllSteps);  // the store's memory and the file's pages, as in a later reading
    const std::size_t points = wb->store.map.size();
    for (auto _ : state) {
        if (!ReadDataFile(*wb, ReadAllSteps) || wb->store.map.size() != points)
            state.SkipWithError("read failed");
    }
    const auto bytes = std::filesystem::file_size(name);
    state.SetBytesProcessed(std::int64_t(bytes) * state.iterations());
    state.counters["points"] = double(points);
    state.counters["threads"] = double(state.range(0));
}

// One reading a repetition, on one thread and on all.
benchmark::internal::Benchmark* readings(benchmark::internal::Benchmark* b, bool aggregatesOnly)
{
    return b->Arg(1)
        ->Arg(std::max(1, int(std::thread::hardware_concurrency())))
        ->UseRealTime()
        ->Unit(benchmark::kSecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(aggregatesOnly);
}

const bool namedFileRegistered = [] {
    const char* name = std::getenv("ZEM_BENCH_DATA_FILE");
    if (name && *name)
        readings(benchmark::RegisterBenchmark("BM_ReadNamedFile", BM_ReadNamedFile, std::string(name)), false);
    return true;
}();

BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
const bool fixtureReadingRegistered = [] {
    readings(benchmark::RegisterBenchmark("BM_ReadDataFile", BM_ReadDataFile), true);
    return true;
}();

}  // namespace
