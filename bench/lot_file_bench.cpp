// Writing the lot file of a 1,000,000-lot run (about 1 GB), to a file in the
// temporary folder and to /dev/null (formatting alone).
// Run: build/bench/torv_bench --benchmark_filter=LotFile
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "support/number_text.h"
#include "engine/run_driver.h"
#include "inputs/checked_run.h"
#include "results/lot_file.h"
#include "results/lot_number_text.h"
#include "results/retail_sample.h"
#include "tests/support/scenario_fixture.h"

namespace {

const torv::ModelState& MillionLotRun() {
  static const std::unique_ptr<torv::ModelState> model = [] {
    auto m = std::make_unique<torv::ModelState>();
    torv::RandomSource rng(1u);
    torv::RunSimulation(torv::testing_support::InputsOf(torv::testing_support::RealisticScenario(1000000)), rng, *m);
    return m;
  }();
  return *model;
}

std::filesystem::path BenchFile() { return std::filesystem::temp_directory_path() / "torv-bench-lots.csv"; }

// Size of the file the run gives, measured once by writing it.
int64_t LotFileBytes() {
  static const int64_t bytes = [] {
    torv::WriteLotOutputFile(MillionLotRun().Arrays, BenchFile());
    const auto size = static_cast<int64_t>(std::filesystem::file_size(BenchFile()));
    std::filesystem::remove(BenchFile());
    return size;
  }();
  return bytes;
}

void WriteAndCount(benchmark::State& state, const std::filesystem::path& path) {
  const torv::ModelState& model = MillionLotRun();
  const int64_t bytes = LotFileBytes();
  for (auto _ : state) {
    const std::string error = torv::WriteLotOutputFile(model.Arrays, path);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["lots"] = 3.0 * model.Params.NLots;
}

void BM_LotFileToDisk(benchmark::State& state) {
  WriteAndCount(state, BenchFile());
  std::filesystem::remove(BenchFile());
}
BENCHMARK(BM_LotFileToDisk)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LotFileFormattingOnly(benchmark::State& state) { WriteAndCount(state, "/dev/null"); }
BENCHMARK(BM_LotFileFormattingOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

namespace {

// Values spread across the lot file's usual range, 1e-12 to 1e8.
std::vector<double> SpreadValues() {
  std::mt19937_64 gen(3);
  std::uniform_real_distribution<double> log10Value(-12, 8);
  std::vector<double> values(1 << 16);
  for (double& v : values) v = std::pow(10.0, log10Value(gen));
  return values;
}

// One number of the lot file, over values spread across its usual range.
void BM_LotFileNumber(benchmark::State& state) {
  const std::vector<double> values = SpreadValues();
  char buf[40];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(torv::AppendGeneral15(buf, values[i++ & (values.size() - 1)]));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LotFileNumber);

// The exact formatter it stands in for.
void BM_LotFileNumberExact(benchmark::State& state) {
  const std::vector<double> values = SpreadValues();
  char buf[40];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(torv::FormatGeneral15(values[i++ & (values.size() - 1)], buf));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LotFileNumberExact);

}  // namespace
