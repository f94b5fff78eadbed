// Simulation time of whole runs (steps 2 to 8) and of the draw routines.
// Run: make bench   (or build/bench/torv_bench --benchmark_filter=Simulation)
#include <benchmark/benchmark.h>

#include "engine/run_driver.h"
#include "inputs/checked_run.h"
#include "tests/support/scenario_fixture.h"

namespace {

void BM_Simulation(benchmark::State& state) {
  const torv::Fields fields = torv::testing_support::RealisticScenario(static_cast<int>(state.range(0)));
  torv::RandomSource rng(1u);
  for (auto _ : state) {
    torv::ModelState model;
    auto problems = torv::RunSimulation(torv::testing_support::InputsOf(fields), rng, model);
    if (!problems.empty()) state.SkipWithError("run refused");
    benchmark::DoNotOptimize(model.Arrays.Lots[1].LMRetail.data());
  }
  state.SetItemsProcessed(state.iterations() * 3 * state.range(0));
}
BENCHMARK(BM_Simulation)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StandardNormal(benchmark::State& state) {
  torv::RandomSource rng(1u);
  for (auto _ : state) benchmark::DoNotOptimize(rng.StandardNormalDeviate());
}
BENCHMARK(BM_StandardNormal);

void BM_PoissonLarge(benchmark::State& state) {
  torv::RandomSource rng(1u);
  double mean = 50;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rng.PoissonDeviate(mean));
    mean = mean == 50 ? 60 : 50;  // defeats the cache, as detection tests do
  }
}
BENCHMARK(BM_PoissonLarge);

}  // namespace

BENCHMARK_MAIN();
