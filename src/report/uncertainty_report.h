#pragma once
// The report of an uncertainty analysis: what `torv-run uncertainty` prints
// and writes. The samples of the uncertain inputs, each run R times on the
// seeds every sample shares; over them each statistic's spread, the retail
// ECDF's envelope and the inputs' rank correlations with the statistics. With
// approximate Bayesian computation, every generation's samples, the posterior
// of the inputs, and the spreads, envelope and correlations of the posterior
// (the last generation's kept samples, weighted) instead of the prior's.
#include <optional>
#include <string>
#include <vector>

#include "analysis/uncertainty.h"
#include "report/pdf_report.h"
#include "report/report_table.h"

namespace torv::report {

// What the analysis gave, as the report reads it.
struct UncertaintyOutcome {
  std::string Scenario;    // the scenario file as named on the command line
  std::string InputsFile;  // the uncertain inputs' JSON file as named
  analysis::UncertaintyPlan Plan;
  // Without ABC: the prior samples.
  analysis::SampleSet Prior;
  // With ABC: its settings, and every generation with the posterior.
  std::optional<analysis::AbcPlan> AbcSettings;
  analysis::AbcResult Abc;
  // The prior samples' summary, or the posterior's (the last generation's
  // kept samples with their weights).
  analysis::UncertaintySummary Summary;
  // The calibration product's targets, rows 1..8 of the retail percentiles
  // (RetailTargets), set beside the posterior predictive; empty: not shown.
  std::vector<std::optional<double>> Targets;
};

// The tables, sections and flat fields. Tables[0] is the CSV's: one row per
// sample of every generation (sample, generation, seed, the inputs by
// control, distance, weight, kept, then every statistic); distance, weight
// and kept are empty without ABC. A sample's replications run on its seed
// and the R - 1 seeds after it: the same seeds for every sample without ABC,
// seeds of its own with ABC. The printed form: the inputs with their distributions,
// the spreads of "Log SSR", the Retail percentiles and Q99, the inputs' rank
// correlation with the log SSR, and with ABC the generations and the
// posterior per input; a line on how to replay a run.
Report UncertaintyReport(const UncertaintyOutcome& outcome);

// The JSON: "base_seed", "draws", "seeds" (those every sample shares; none
// with ABC), "command", "scenario", "inputs_file", "samples" (per
// generation), "replications", "inputs" ([{control, caption, distribution,
// its members, describe}]), "describes" ("prior" or "posterior"),
// "refused_samples" (of every generation), "statistics" ([{name, median,
// p025, p25, p75, p975, defined, undefined}]), "ecdf" ({x, p025, p25, median,
// p75, p975}), "tornado" ([{input, output, spearman, ci_low, ci_high,
// pairs}]), "per_sample" ([{sample, seed, inputs: {control: value},
// statistics: {name: value or null}}], with ABC also generation, distance,
// weight and kept); with ABC "abc" ({generations, keep, kernel,
// tolerance_schedule, per_generation: [{generation, tolerance, kept,
// effective_sample_size}]}) and "posterior" ({inputs: [{control, median,
// p025, p975, histogram: {edges, density}}], correlation (rows of the inputs'
// weighted correlation), kept, effective_sample_size, tolerance, predictive:
// [{name, median, p025, p975}]}). The same outcome gives the same bytes.
std::string UncertaintyJson(const UncertaintyOutcome& outcome);

// The retail ECDF's median with its 2.5 to 97.5% envelope over the samples,
// on a log10 axis of the concentration; none when no sample had a curve.
std::optional<PdfChart> EcdfChart(const analysis::EcdfEnvelope& ecdf);

// The charts of a PDF report, after its tables: the retail ECDF's envelope;
// with ABC also each input's posterior histogram (its median and 95%
// interval marked on the axis) and the retail percentiles' posterior
// predictive beside the targets.
void AddUncertaintyCharts(PdfDocument& document, const UncertaintyOutcome& outcome);

}  // namespace torv::report
