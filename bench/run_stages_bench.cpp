// What each stage of a whole run costs: the example scenario at a million
// lots per plant size, its lot file written to the temporary folder, the time
// between one progress report and the next counted against the stage the
// first one named. The shares of the window's progress bar come from these
// figures (src/run/run_model.cpp).
// Run: build/bench/torv_bench --benchmark_filter=RunStages (keyed_threads 0:
// sequential draws; 1 or more: keyed draws on that many threads)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "inputs/control_catalogue.h"
#include "results/grid_captions.h"
#include "run/run_model.h"
#include "scenario/scenario_io.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_RunStages(benchmark::State& state) {
  torv::Fields fields;
  if (!torv::LoadScenario(std::string(TORV_SOURCE_DIR) + "/data/Base_listeria.dat", fields).Ok()) {
    state.SkipWithError("cannot read data/Base_listeria.dat");
    return;
  }
  fields.SetText("txtNLots", std::to_string(state.range(0)));
  const bool withFile = state.range(1) != 0;
  // Random surface and product testing at this many tests a month in every
  // plant; 0 keeps the example's testing.
  if (const int64_t tests = state.range(2); tests > 0) {
    for (const char* size : {"Large", "Small", "VerySmall"}) {
      fields.SetText(std::string("txtNFCS") + size, std::to_string(tests));
      fields.SetText(std::string("txtNLot") + size, std::to_string(tests));
    }
    fields.SetOption(torv::control::kFCSRandom, true);
    fields.SetOption(torv::control::kFCSSystematic, false);
    fields.SetOption(torv::control::kLotRandom, true);
    fields.SetOption(torv::control::kLotSystematic, false);
  }
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "torv-bench-stages.csv";
  torv::LotFilePlacement placement;
  if (withFile) placement.Override = file;
  else fields.SetText("txtOutputFile", "");

  // Keyed draws on this many threads; 0 draws sequentially.
  const int keyedThreads = static_cast<int>(state.range(3));
  std::map<std::string, double> seconds;
  torv::ModelState model;
  torv::RandomSource rng = keyedThreads > 0 ? torv::RandomSource::Keyed(1u) : torv::RandomSource(1u);
  for (auto _ : state) {
    std::string stage;
    Clock::time_point since = Clock::now();
    torv::RunHooks hooks;
    hooks.Progress = [&](std::string_view name, double) {
      const Clock::time_point now = Clock::now();
      if (!stage.empty()) seconds[stage] += std::chrono::duration<double>(now - since).count();
      stage = std::string(name);
      since = now;
    };
    torv::ResultGrids grids = torv::StartUpGrids();
    const torv::RunReport report =
        torv::RunModel(fields, placement, rng, model, grids, hooks, std::max(1, keyedThreads));
    if (report.Refused() || !report.LotFileError.empty()) state.SkipWithError("the run failed");
  }
  for (const auto& [stage, s] : seconds)
    state.counters[stage] = benchmark::Counter(s / static_cast<double>(state.iterations()));
  std::filesystem::remove(file);
}
BENCHMARK(BM_RunStages)
    ->Args({1000000, 1, 0, 0})
    ->Args({1000000, 0, 0, 0})
    ->Args({1000000, 0, 4, 0})
    ->Args({1000000, 0, 60, 0})
    ->Args({1000000, 0, 0, 1})
    ->Args({1000000, 0, 0, 2})
    ->ArgNames({"lots", "file", "random_tests", "keyed_threads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
