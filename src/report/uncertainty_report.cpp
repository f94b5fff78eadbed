/*
 * Turns the outcome of an uncertainty run into a report of tables, printed sections and JSON
 * fields, and into charts for a PDF. UncertaintyReport builds the tables in a fixed order, and the
 * sections and fields point to them by index. UncertaintyJson takes that report's JSON and fills
 * its placeholder members with nested objects, reading the sample table's columns by position.
 * Whether ABC settings are present decides between describing the prior samples and describing the
 * generations with their posterior. The charts are drawn straight from the outcome and do not pass
 * through the report.
 */
#include "report/uncertainty_report.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/statistic_table.h"
#include "inputs/control_catalogue.h"
#include "report/report_json.h"
#include "results/calibration.h"

namespace torv::report {
namespace {

using Json = nlohmann::ordered_json;
using analysis::SampleSet;
using analysis::UncertainInput;

// How many of the inputs' correlations with the log SSR the printed form shows.
constexpr size_t kTornadoRowsShown = 10;
// How many refused samples the printed form names.
constexpr size_t kRefusedNamed = 3;

// The settings' presence is the one switch between the two forms of the report; they are
// dereferenced only where this has returned true.
bool WithAbc(const UncertaintyOutcome& o) { return o.AbcSettings.has_value(); }

// One generation's samples as the report lists them; without ABC the prior
// samples are generation 0 with no distances or weights.
struct GenerationView {
  // Also the number from which FirstSeed derives a generation's own plan.
  int Index = 0;
  // Borrowed from the outcome, which must outlive the view.
  const SampleSet* Set = nullptr;
  // Null without ABC; SampleTable then leaves the distance, weight and kept cells empty.
  const analysis::AbcGeneration* Abc = nullptr;
};

// Gives the tables and the refusal counts one loop for both forms. With ABC the views come from
// o.Abc.Generations alone and o.Prior is not read. The pointers lead into o, so the result must
// not be kept longer than o.
std::vector<GenerationView> GenerationsOf(const UncertaintyOutcome& o) {
  if (!WithAbc(o)) return {{0, &o.Prior, nullptr}};
  std::vector<GenerationView> out;
  for (size_t g = 0; g < o.Abc.Generations.size(); ++g)
    out.push_back({static_cast<int>(g), &o.Abc.Generations[g].Set, &o.Abc.Generations[g]});
  return out;
}

// The seeds every sample shares; none with ABC, whose samples each run on
// seeds of their own.
std::vector<uint32_t> SharedSeeds(const UncertaintyOutcome& o) {
  // Prior samples can have seeds of their own too, so both conditions are tested. An empty result
  // is what the text lines take as "each sample has its own".
  if (WithAbc(o) || o.Prior.OwnSeeds) return {};
  return o.Prior.Seeds;
}

// The first seed of a sample's replications, which run on it and the R - 1
// seeds after it when each sample has seeds of its own.
uint32_t FirstSeed(const UncertaintyOutcome& o, const GenerationView& g, int sample) {
  // Replication 0 gives the first seed. With own seeds under ABC the seed must come from that
  // generation's plan, as the same sample number occurs in each generation.
  if (!g.Set->OwnSeeds) return analysis::SampleSeed(o.Plan, sample, 0);
  return analysis::SampleSeed(g.Abc ? analysis::GenerationPlan(o.Plan, g.Index) : o.Plan, sample, 0);
}

// NaN and the infinities become a missing value, so tables show an empty cell instead of a number
// that means nothing.
std::optional<double> FiniteOrNone(double value) {
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// An index past the end counts as missing, so a vector shorter than the samples or the inputs
// leaves empty cells.
std::optional<double> At(const std::vector<double>& values, size_t k) {
  return k < values.size() ? FiniteOrNone(values[k]) : std::nullopt;
}

// A control that is not in the catalogue gets an empty caption, not an error.
std::string CaptionOf(const std::string& control) {
  const ControlSpec* c = FindControl(control);
  return c ? c->Caption() : std::string();
}

// Only the two ends are read, so the text is right only for consecutive rising seeds: 5, 6, 7
// gives "seeds 5 to 7".
std::string SeedsText(const std::vector<uint32_t>& seeds) {
  if (seeds.empty()) return "no seeds";
  if (seeds.size() == 1) return "seed " + std::to_string(seeds.front());
  return "seeds " + std::to_string(seeds.front()) + " to " + std::to_string(seeds.back());
}

// The values a sample ran with: as its runs give them, else its point.
const std::vector<double>* SampleInputs(const SampleSet& set, size_t run, size_t sample) {
  // The two indexes differ when the set holds only part of the samples: run is the position in
  // Runs, sample the number in the whole plan, which also indexes Points. Null means that neither
  // source has the values.
  if (run < set.Runs.size() && !set.Runs[run].Inputs.empty()) return &set.Runs[run].Inputs;
  return sample < set.Points.size() ? &set.Points[sample] : nullptr;
}

// ---- Tables

// One row per sample of every generation, the CSV's table; the JSON nests
// the inputs and the statistics of each row (PerSampleJson).
Table SampleTable(const UncertaintyOutcome& o) {
  const std::vector<std::string>& names = analysis::StatisticNames();
  Table table;
  // The column order is a contract with PerSampleJson, which finds cells by position: three fixed
  // columns, one per input, then distance, weight and kept, then the statistics.
  table.Columns = {{"", "sample", "sample"}, {"", "generation", "generation"}, {"", "seed", "seed"}};
  for (const UncertainInput& in : o.Plan.Inputs) table.Columns.push_back({"", in.Control, in.Control});
  for (const char* key : {"distance", "weight", "kept"}) table.Columns.push_back({"", key, key});
  for (const std::string& name : names) table.Columns.push_back({"", name, name});
  for (const GenerationView& g : GenerationsOf(o)) {
    for (size_t j = 0; j < g.Set->Runs.size(); ++j) {
      // Part translates the position j among the runs held here into the sample's number i. Runs
      // is indexed by j, but the weights and distances by i; mixing them up would attach values to
      // the wrong sample.
      const size_t i = static_cast<size_t>(g.Set->Part.Replication(static_cast<int>(j)));
      std::vector<Cell> row{Count(static_cast<long long>(i)), Count(g.Index),
                            Count(FirstSeed(o, g, static_cast<int>(i)))};
      const std::vector<double>* values = SampleInputs(*g.Set, j, i);
      // A cell is added for each input even when its value is unknown, or the later columns would
      // shift.
      for (size_t k = 0; k < o.Plan.Inputs.size(); ++k) row.push_back(Number(values ? At(*values, k) : std::nullopt));
      if (g.Abc) {
        const std::optional<double> weight = At(g.Abc->Weights, i);
        row.push_back(Number(At(g.Abc->Distance, i)));
        row.push_back(Number(weight));
        // Kept is read off the weight: above zero means yes, while a zero or missing weight means
        // no.
        const bool kept = weight && *weight > 0;
        row.push_back(Cell{YesNo{kept}, kept ? "yes" : "no"});
      } else {
        // Three empty cells stand in for distance, weight and kept, so that the statistics start
        // in the same column with and without ABC.
        row.insert(row.end(), 3, Cell{});
      }
      const std::vector<std::optional<double>>& stats = g.Set->Runs[j].Statistics;
      // A refused or short run is padded with empty cells up to the full number of statistics.
      for (size_t s = 0; s < names.size(); ++s) row.push_back(Number(s < stats.size() ? stats[s] : std::nullopt));
      table.Rows.push_back(std::move(row));
    }
  }
  return table;
}

Table InputTable(const std::vector<UncertainInput>& inputs) {
  Table table;
  table.Columns = {{"Input", "", ""}, {"Field", "", ""}, {"Distribution", "", ""}};
  for (const UncertainInput& in : inputs)
    table.Rows.push_back({Text(in.Control), Text(CaptionOf(in.Control)), Text(analysis::Describe(in))});
  return table;
}

// The rows argument picks and orders the spreads by index. The indexes are not checked here, so
// the caller must pass only those below spreads.size(), as AllRows and ShownSpreadRows do.
Table SpreadTable(const std::vector<analysis::Spread>& spreads, const std::vector<size_t>& rows) {
  Table table;
  table.Columns = {{"Statistic", "", "name"},
                   {"median", "", "median"},
                   {"2.5%", "", "p025"},
                   {"25%", "", "p25"},
                   {"75%", "", "p75"},
                   {"97.5%", "", "p975"},
                   {"samples with a value", "", "defined"},
                   {"without", "", "undefined"}};
  for (size_t s : rows) {
    const analysis::Spread& p = spreads[s];
    table.Rows.push_back({Text(p.Name), Number(p.Median), Number(p.P025), Number(p.P25), Number(p.P75), Number(p.P975),
                          Count(p.Defined), Count(p.Undefined)});
  }
  return table;
}

// Selects everything in its own order: a count of 3 gives 0, 1, 2.
std::vector<size_t> AllRows(size_t count) {
  std::vector<size_t> rows(count);
  for (size_t k = 0; k < count; ++k) rows[k] = k;
  return rows;
}

// The log SSR, the Retail percentiles and Q99: the printed form's rows.
std::vector<size_t> ShownSpreadRows(const std::vector<analysis::Spread>& spreads) {
  const std::vector<analysis::StatisticKey>& keys = analysis::StatisticKeys();
  std::vector<size_t> rows;
  // Separate passes fix the printed order as log SSR, retail percentiles, Q99, whatever order the
  // statistics have among themselves. The bound leaves out the log SSR when no spread exists at
  // its index.
  const size_t logSSR = analysis::IndexOfStatistic(analysis::kLogSSRStatistic);
  if (logSSR < spreads.size()) rows.push_back(logSSR);
  for (size_t s = 0; s < spreads.size() && s < keys.size(); ++s)
    if (keys[s].What == analysis::Measure::Retail) rows.push_back(s);
  for (size_t s = 0; s < spreads.size() && s < keys.size(); ++s)
    if (keys[s].What == analysis::Measure::Q99) rows.push_back(s);
  return rows;
}

// Every input with every output (JSON), or the inputs with the log SSR
// alone, the strongest first (the printed form).
Table TornadoTable(const std::vector<analysis::TornadoEntry>& entries, bool logSSROnly) {
  Table table;
  // The interval is there twice: as one range under a printed heading and as two numbers under
  // JSON keys. With the log SSR alone the statistic's heading is blank, since it would be the same
  // in each row.
  table.Columns = {{"Input", "", "input"},
                   {logSSROnly ? "" : "Statistic", "", "output"},
                   {"rank correlation", "", "spearman"},
                   {"95% interval", "", ""},
                   {"", "", "ci_low"},
                   {"", "", "ci_high"},
                   {"pairs", "", "pairs"}};
  const std::string& logSSR = analysis::StatisticNames()[analysis::IndexOfStatistic(analysis::kLogSSRStatistic)];
  for (const analysis::TornadoEntry& e : entries) {
    // Nothing is sorted here: the first ten matching entries are taken as they come, so "strongest
    // first" rests on the order of the entries passed in.
    if (logSSROnly && (e.Output != logSSR || table.Rows.size() >= kTornadoRowsShown)) continue;
    const analysis::RankCorrelation& r = e.Correlation;
    table.Rows.push_back({Text(e.Input), Text(e.Output), Number(r.Rho), Range(r.Low, r.High), Number(r.Low),
                          Number(r.High), Count(r.Pairs)});
  }
  return table;
}

// An infinite or undefined tolerance or effective sample size becomes an empty cell. The samples
// column has a printed heading but no JSON key.
Table GenerationTable(const analysis::AbcResult& abc) {
  Table table;
  table.Columns = {{"Generation", "", "generation"},
                   {"samples", "", ""},
                   {"tolerance", "", "tolerance"},
                   {"kept", "", "kept"},
                   {"effective sample size", "", "effective_sample_size"}};
  for (size_t g = 0; g < abc.Generations.size(); ++g) {
    const analysis::AbcGeneration& gen = abc.Generations[g];
    table.Rows.push_back({Count(static_cast<long long>(g)), Count(static_cast<long long>(gen.Set.Runs.size())),
                          Number(FiniteOrNone(gen.Tolerance)), Count(gen.Kept),
                          Number(FiniteOrNone(gen.EffectiveSampleSize))});
  }
  return table;
}

Table PosteriorInputTable(const analysis::Posterior& posterior) {
  Table table;
  table.Columns = {
      {"Input", "", "control"}, {"median", "", "median"}, {"95% interval", "", ""}, {"", "", "p025"}, {"", "", "p975"}};
  for (const analysis::PosteriorInput& in : posterior.Inputs)
    table.Rows.push_back(
        {Text(in.Control), Number(in.Median), Range(in.P025, in.P975), Number(in.P025), Number(in.P975)});
  return table;
}

// The target of statistic s: a retail percentile of rows 1..8 of the
// calibration, none for any other statistic or where there is no target.
std::optional<double> TargetOf(const std::vector<std::optional<double>>& targets, size_t s) {
  // Keys and targets count differently: s indexes the statistics from 0, while a key's Row counts
  // from 1. Row 1 therefore reads targets[0] and row 8 reads targets[7]; a row outside the list
  // has no target.
  const std::vector<analysis::StatisticKey>& keys = analysis::StatisticKeys();
  if (s >= keys.size() || keys[s].What != analysis::Measure::Retail) return std::nullopt;
  const int row = keys[s].Row;
  return row >= 1 && static_cast<size_t>(row) <= targets.size() ? targets[row - 1] : std::nullopt;
}

// Both ends count as within: with an interval of 1 to 10, a target of 10 gives yes. No target or a
// missing end gives no answer at all, which is not the same as no.
std::optional<YesNo> Within(const analysis::Spread& p, const std::optional<double>& target) {
  if (!target || !p.P025 || !p.P975) return std::nullopt;
  return YesNo{*p.P025 <= *target && *target <= *p.P975};
}

// Every statistic, with the targets of the retail percentiles (the JSON).
Table PredictiveTable(const std::vector<analysis::Spread>& predictive,
                      const std::vector<std::optional<double>>& targets) {
  Table table;
  table.Columns = {{"", "", "name"}, {"", "", "median"}, {"", "", "p025"}, {"", "", "p975"}, {"", "", "target"}};
  // All statistics keep a row, and those without a target have an empty target cell.
  for (size_t s = 0; s < predictive.size(); ++s) {
    const analysis::Spread& p = predictive[s];
    table.Rows.push_back(
        {Text(p.Name), Number(p.Median), Number(p.P025), Number(p.P975), Number(TargetOf(targets, s))});
  }
  return table;
}

// The retail percentiles that have a target, as printed.
Table PredictiveShownTable(const std::vector<analysis::Spread>& predictive,
                           const std::vector<std::optional<double>>& targets) {
  Table table;
  table.Columns = {{"Retail percentile", "", ""},
                   {"target", "", ""},
                   {"median", "", ""},
                   {"95% interval", "", ""},
                   {"target within", "", ""}};
  // Can end up without rows when there are no targets; UncertaintyReport tests for that and then
  // omits the section.
  for (size_t s = 0; s < predictive.size(); ++s) {
    const std::optional<double> target = TargetOf(targets, s);
    if (!target) continue;
    const analysis::Spread& p = predictive[s];
    const std::optional<YesNo> within = Within(p, target);
    // An undecided answer prints as a blank cell, not as "no".
    table.Rows.push_back({Text(p.Name), Number(target), Number(p.Median), Range(p.P025, p.P975),
                          within ? Cell{*within, within->Yes ? "yes" : "no"} : Cell{}});
  }
  return table;
}

// ---- Fields

Field NumbersField(std::string key, const std::vector<double>& values) {
  // A value that is not finite stays in the list as a missing item. Dropping it would shift the
  // later ones against the other lists of the group.
  std::vector<Value> items;
  for (double v : values) items.push_back(NumberValue(FiniteOrNone(v)));
  return ListField(std::move(key), std::move(items));
}

// The six lists run in parallel: item k of each percentile list belongs to item k of x.
Field EcdfField(const analysis::EcdfEnvelope& e) {
  return GroupField("ecdf",
                    {NumbersField("x", e.X), NumbersField("p025", e.P025), NumbersField("p25", e.P25),
                     NumbersField("median", e.Median), NumbersField("p75", e.P75), NumbersField("p975", e.P975)});
}

// A member the JSON writer fills with nested objects afterwards; here it
// holds its place in the object's order.
Field Placeholder(std::string key) { return SingleField(std::move(key), Value{}); }

// ---- Lines

std::string DrawsText(DrawScheme draws) { return std::string(DrawSchemeName(draws)) + " draws"; }

// Describes the study in one sentence. The seeds' wording follows SharedSeeds: a non-empty list is
// named once for all samples, an empty one leads the reader to the seed in each sample's row.
std::string OpeningLine(const UncertaintyOutcome& o) {
  const analysis::UncertaintyPlan& p = o.Plan;
  const std::string times = p.Replications == 1 ? "once" : std::to_string(p.Replications) + " times";
  const std::vector<uint32_t> shared = SharedSeeds(o);
  const std::string own = p.Replications == 1 ? "a seed of its own (its seed in the JSON and the CSV)"
                                              : "seeds of its own (from its seed in the JSON and the CSV)";
  const std::string each =
      "each run " + times + " on " + (shared.empty() ? own : SeedsText(shared) + ", the same for every sample");
  const std::string inputs = std::to_string(p.Inputs.size()) + " uncertain input" + (p.Inputs.size() == 1 ? "" : "s") +
                             " from " + o.InputsFile;
  const std::string base = "base seed " + std::to_string(p.BaseSeed) + ", " + DrawsText(p.Draws) + ".";
  // Must return before the ABC settings are dereferenced below.
  if (!WithAbc(o))
    return std::to_string(p.Samples) + " samples (a Latin hypercube) of " + inputs + ", " + each + "; " + base;
  const analysis::AbcPlan& a = *o.AbcSettings;
  return "Approximate Bayesian computation (ABC-SMC) of " + inputs + ": the prior sample and " +
         std::to_string(a.Generations) + (a.Generations == 1 ? " generation" : " generations") + " of " +
         std::to_string(p.Samples) + " samples, " + each + "; each generation keeps the share " + ShortNumber(a.Keep) +
         " of its samples with the smallest mean log SSR; " + base;
}

// Samples of every generation whose values the checks refused.
long long RefusedCount(const UncertaintyOutcome& o) {
  long long refused = 0;
  for (const GenerationView& g : GenerationsOf(o))
    for (const analysis::SampleRuns& runs : g.Set->Runs) refused += runs.Refused.empty() ? 0 : 1;
  return refused;
}

std::vector<std::string> RefusedLines(const UncertaintyOutcome& o) {
  const long long refused = RefusedCount(o);
  // No refusals means no lines, so the caller can add its own line to the result unconditionally.
  if (refused == 0) return {};
  std::vector<std::string> lines{std::to_string(refused) + (refused == 1 ? " sample was" : " samples were") +
                                 " not run: the checks refuse their values."};
  size_t named = 0;
  for (const GenerationView& g : GenerationsOf(o))
    for (size_t j = 0; j < g.Set->Runs.size() && named < kRefusedNamed; ++j) {
      if (g.Set->Runs[j].Refused.empty()) continue;
      ++named;
      lines.push_back("  sample " + std::to_string(g.Set->Part.Replication(static_cast<int>(j))) +
                      (g.Abc ? " of generation " + std::to_string(g.Index) : std::string()) + ": " +
                      ProblemsText(g.Set->Runs[j].Refused));
    }
  return lines;
}

// Builds the command that repeats one sample. The seeds' part has four cases: one shared seed, a
// range of shared seeds, or the sample's own seed with one or with several replications. With 3
// replications and own seeds it reads "from the sample's seed to seed + 2", as the replications
// use consecutive seeds.
std::string ReplayLine(const UncertaintyOutcome& o) {
  const std::vector<uint32_t> shared = SharedSeeds(o);
  // Sequential draws need no option in the command; any other scheme is written as keyed.
  const std::string draws = o.Plan.Draws == DrawScheme::Sequential ? "" : " --draws keyed";
  const int r = o.Plan.Replications;
  std::string run = "torv-run SAMPLE.dat --seed N" + draws;
  if (shared.size() == 1) run = "torv-run SAMPLE.dat --seed " + std::to_string(shared.front()) + draws;
  else if (shared.size() > 1)
    run += " for each N from " + std::to_string(shared.front()) + " to " + std::to_string(shared.back());
  else if (r == 1) run += ", N the sample's seed";
  else run += " for each N from the sample's seed to seed + " + std::to_string(r - 1);
  return "To replay a sample: save " + o.Scenario +
         " with the uncertain inputs at the sample's values (per_sample in the JSON, its row in the CSV) as "
         "SAMPLE.dat and run " +
         run + ".";
}

std::string PosteriorLine(const UncertaintyOutcome& o) {
  const analysis::Posterior& p = o.Abc.Result;
  // The test for no generations is needed because back() on an empty vector is undefined.
  const int last = o.Abc.Generations.empty() ? 0 : static_cast<int>(o.Abc.Generations.back().Set.Runs.size());
  return "Kept " + std::to_string(p.Kept) + " of the last generation's " + std::to_string(last) +
         " samples; effective sample size " + ShortNumber(p.EffectiveSampleSize) + "; tolerance " +
         (std::isfinite(p.Tolerance) ? ShortNumber(p.Tolerance) : std::string("not defined")) + " (mean log SSR).";
}

// Both numbers are positions in report.Tables, passed in so that the layout of the tables is
// decided in UncertaintyReport alone.
void AddAbcSections(const UncertaintyOutcome& o, Report& report, size_t generations, size_t posterior) {
  report.Sections.push_back(TableSection(
      generations, {"Generations (the tolerance is the largest mean log SSR a generation keeps; it never rises):"}));
  report.Sections.push_back(TableSection(
      posterior, {"Posterior of the inputs (the last generation's kept samples, weighted):"}, {PosteriorLine(o)}));
}

// The per-generation rows come from the generation table by index; the rest describes the method
// and its settings.
Field AbcField(const analysis::AbcPlan& a, size_t generations) {
  return GroupField(
      "abc",
      {SingleField("generations", static_cast<long long>(a.Generations)), SingleField("keep", a.Keep),
       SingleField("kernel",
                   "normal, covariance twice the weighted covariance of the kept samples (Beaumont et al. 2009)"),
       SingleField("tolerance_schedule",
                   "each generation keeps the given share of its samples with the smallest mean log SSR; the "
                   "tolerance never rises"),
       TableField("per_generation", generations, Field::Form::Rows)});
}

// The inputs and the correlation are nested deeper than a Field is used for here, so
// UncertaintyJson fills them in later. The placeholders keep them first in the object.
Field PosteriorField(const analysis::Posterior& p, size_t predictive) {
  return GroupField(
      "posterior",
      {Placeholder("inputs"), Placeholder("correlation"), SingleField("kept", static_cast<long long>(p.Kept)),
       SingleField("effective_sample_size", NumberValue(FiniteOrNone(p.EffectiveSampleSize))),
       SingleField("tolerance", NumberValue(FiniteOrNone(p.Tolerance))),
       TableField("predictive", predictive, Field::Form::Rows)});
}

// ---- The nested members of the JSON

struct JsonOfValue {
  // There is one overload for each kind of value a cell can hold, as std::visit must be able to
  // call the visitor with any of them. A new kind in Value needs its own overload here, lest it be
  // converted silently or fail to compile.
  Json operator()(std::monostate) const { return nullptr; }
  // JSON has no NaN or infinity, so these become null.
  Json operator()(double value) const { return std::isfinite(value) ? Json(value) : Json(); }
  Json operator()(long long count) const { return count; }
  Json operator()(const std::string& text) const { return text; }
  Json operator()(YesNo flag) const { return flag.Yes; }
};

Json ValueJson(const Value& value) { return std::visit(JsonOfValue{}, value); }
Json NumberJson(double value) { return std::isfinite(value) ? Json(value) : Json(); }
Json NumberJson(const std::optional<double>& value) { return value ? NumberJson(*value) : Json(); }

Json InputJson(const UncertainInput& in) {
  Json o = Json::object();
  o["control"] = in.Control;
  o["caption"] = CaptionOf(in.Control);
  o["distribution"] = std::string(analysis::DistributionName(in.Kind));
  // The distribution decides which parameters are written, so a reader has to look at
  // "distribution" before expecting a key. No case writes parameters that its distribution does
  // not use.
  switch (in.Kind) {
    case analysis::Distribution::Fixed:
      o["value"] = NumberJson(in.Value);
      break;
    case analysis::Distribution::Uniform:
      o["low"] = NumberJson(in.Low);
      o["high"] = NumberJson(in.High);
      break;
    case analysis::Distribution::Triangular:
    case analysis::Distribution::Pert:
      o["low"] = NumberJson(in.Low);
      o["mode"] = NumberJson(in.Mode);
      o["high"] = NumberJson(in.High);
      break;
    case analysis::Distribution::Normal:
    case analysis::Distribution::LogNormal: {
      // Only the key names differ: for the lognormal the same two fields are written as meanlog
      // and sdlog, without conversion.
      const bool log = in.Kind == analysis::Distribution::LogNormal;
      o[log ? "meanlog" : "mean"] = NumberJson(in.Mean);
      o[log ? "sdlog" : "sd"] = NumberJson(in.Sd);
      o["low"] = NumberJson(in.Low);  // the truncation; null where there is none
      o["high"] = NumberJson(in.High);
      break;
    }
  }
  o["describe"] = analysis::Describe(in);
  return o;
}

// The samples' table as objects: sample, with ABC its generation, distance,
// weight and kept, then the inputs and the statistics each as an object.
Json PerSampleJson(const UncertaintyOutcome& o, const Table& samples) {
  const size_t inputs = o.Plan.Inputs.size();
  // These positions mirror the columns SampleTable lays out. With 4 inputs, the inputs are columns
  // 3 to 6, distance, weight and kept are 7 to 9, and the statistics start at 10. A column added
  // there must be added here too.
  const size_t seed = 2, firstInput = 3, distance = firstInput + inputs, firstStatistic = distance + 3;
  Json rows = Json::array();
  for (const std::vector<Cell>& row : samples.Rows) {
    // The JSON type keeps keys in the order of insertion, so the order of these assignments is the
    // order in the output.
    Json sample = Json::object();
    sample["sample"] = ValueJson(row[0].Exact);
    if (WithAbc(o)) sample["generation"] = ValueJson(row[1].Exact);
    sample["seed"] = ValueJson(row[seed].Exact);
    if (WithAbc(o)) {
      // Covers exactly the distance, weight and kept columns; without ABC they are empty and are
      // left out instead of written as null.
      for (size_t c = distance; c < firstStatistic; ++c) sample[samples.Columns[c].JsonKey] = ValueJson(row[c].Exact);
    }
    Json values = Json::object(), statistics = Json::object();
    for (size_t c = firstInput; c < distance; ++c) values[samples.Columns[c].JsonKey] = ValueJson(row[c].Exact);
    for (size_t c = firstStatistic; c < row.size(); ++c)
      statistics[samples.Columns[c].JsonKey] = ValueJson(row[c].Exact);
    sample["inputs"] = std::move(values);
    sample["statistics"] = std::move(statistics);
    rows.push_back(std::move(sample));
  }
  return rows;
}

Json PosteriorInputsJson(const analysis::Posterior& p) {
  Json inputs = Json::array();
  for (const analysis::PosteriorInput& in : p.Inputs) {
    Json edges = Json::array(), density = Json::array();
    for (double e : in.Shape.Edges) edges.push_back(NumberJson(e));
    for (double d : in.Shape.Density) density.push_back(NumberJson(d));
    // A braced list of pairs that each start with a string becomes a JSON object, not an array.
    inputs.push_back(Json{{"control", in.Control},
                          {"median", NumberJson(in.Median)},
                          {"p025", NumberJson(in.P025)},
                          {"p975", NumberJson(in.P975)},
                          {"histogram", Json{{"edges", std::move(edges)}, {"density", std::move(density)}}}});
  }
  return inputs;
}

// Writes the matrix as an array of rows, with null where a correlation is not defined.
Json CorrelationJson(const std::vector<std::vector<double>>& correlation) {
  Json rows = Json::array();
  for (const std::vector<double>& row : correlation) {
    Json items = Json::array();
    for (double r : row) items.push_back(NumberJson(r));
    rows.push_back(std::move(items));
  }
  return rows;
}

}  // namespace

// Works in three stages: tables, then the printed sections, then the JSON fields. The tables come
// first because the later stages name them by index and ask whether some are empty.
Report UncertaintyReport(const UncertaintyOutcome& o) {
  const std::vector<analysis::Spread>& spreads = o.Summary.Statistics;
  Report report{o.Plan.BaseSeed, o.Plan.Draws, SharedSeeds(o), {}, {}, {}};
  // Positions 0 to 5 are the samples, the inputs, all spreads, the printed spreads, the full
  // correlations and the printed correlations. The fields below use 2 and 4, the sections 1, 3 and
  // 5, and UncertaintyJson takes the first.
  report.Tables = {SampleTable(o),
                   InputTable(o.Plan.Inputs),
                   SpreadTable(spreads, AllRows(spreads.size())),
                   SpreadTable(spreads, ShownSpreadRows(spreads)),
                   TornadoTable(o.Summary.Tornado, false),
                   TornadoTable(o.Summary.Tornado, true)};
  const size_t inputs = 1, shownSpread = 3, shownTornado = 5;
  const bool abc = WithAbc(o);
  report.Sections = {LinesSection({OpeningLine(o)}), TableSection(inputs, {"Uncertain inputs:"})};
  std::vector<Field> abcFields;
  if (abc) {
    // The ABC tables go after the six common ones, so the common indexes hold in both forms.
    report.Tables.push_back(GenerationTable(o.Abc));
    report.Tables.push_back(PosteriorInputTable(o.Abc.Result));
    report.Tables.push_back(PredictiveTable(o.Abc.Result.Predictive, o.Targets));
    report.Tables.push_back(PredictiveShownTable(o.Abc.Result.Predictive, o.Targets));
    // Counted back from the end: with ten tables this is 6, which makes the posterior 7, the
    // predictive table for the JSON 8 and the printed one 9. The 4 must equal the number of tables
    // pushed just above.
    const size_t generations = report.Tables.size() - 4;
    AddAbcSections(o, report, generations, generations + 1);
    // The last table is the printed predictive one; without any target it is empty and its section
    // is omitted.
    if (!report.Tables.back().Rows.empty())
      report.Sections.push_back(TableSection(
          report.Tables.size() - 1,
          {"Posterior predictive of the retail percentiles against the calibration targets (cfu/g; the kept "
           "samples' values, weighted):"}));
    // Held back until the common fields exist, so that "abc" and "posterior" come last in the
    // JSON.
    abcFields = {AbcField(*o.AbcSettings, generations), PosteriorField(o.Abc.Result, generations + 2)};
  }
  // Refusals go below the spread table, ahead of the closing line.
  std::vector<std::string> after = RefusedLines(o);
  after.push_back("Every statistic's spread is in the JSON and the CSV.");
  report.Sections.push_back(TableSection(
      shownSpread,
      {abc ? "Over the posterior (the last generation's kept samples, weighted): each statistic's mean over the "
             "replications of a sample."
           : "Over the samples: each statistic's mean over the replications of a sample."},
      std::move(after)));
  // Replaces an empty table by a sentence saying why there is nothing to rank.
  if (report.Tables[shownTornado].Rows.empty())
    report.Sections.push_back(
        LinesSection({"No input has a rank correlation with the log SSR: too few samples "
                      "with a defined log SSR, or no spread in the values."}));
  else
    report.Sections.push_back(TableSection(
        shownTornado, {"Rank correlation (Spearman) of each input with the log SSR, the strongest first:"}));
  report.Sections.push_back(LinesSection({ReplayLine(o)}));

  // The "inputs" and "per_sample" placeholders only reserve their places here; a plain ReportJson
  // of this report would lack their contents, which UncertaintyJson supplies.
  report.Fields = {SeedsField(report.Seeds),
                   SingleField("command", std::string("uncertainty")),
                   SingleField("scenario", o.Scenario),
                   SingleField("inputs_file", o.InputsFile),
                   SingleField("samples", static_cast<long long>(o.Plan.Samples)),
                   SingleField("replications", static_cast<long long>(o.Plan.Replications)),
                   Placeholder("inputs"),
                   SingleField("describes", std::string(abc ? "posterior" : "prior")),
                   SingleField("refused_samples", RefusedCount(o)),
                   TableField("statistics", 2, Field::Form::Rows),
                   EcdfField(o.Summary.Ecdf),
                   TableField("tornado", 4, Field::Form::Rows),
                   Placeholder("per_sample")};
  for (Field& field : abcFields) report.Fields.push_back(std::move(field));
  return report;
}

// Goes through the finished text: the report is written as JSON, parsed again, and its
// placeholders are overwritten. The report itself is kept because its sample table feeds the
// per-sample objects.
std::string UncertaintyJson(const UncertaintyOutcome& o) {
  const Report report = UncertaintyReport(o);
  Json json = Json::parse(ReportJson(report));
  Json inputs = Json::array();
  for (const UncertainInput& in : o.Plan.Inputs) inputs.push_back(InputJson(in));
  // Assigning to a key that already exists keeps its position, which is why the placeholders were
  // written at all.
  json["inputs"] = std::move(inputs);
  json["per_sample"] = PerSampleJson(o, report.Tables.front());
  // The test matters: without ABC there is no "posterior" member, and json["posterior"] would
  // create one.
  if (WithAbc(o)) {
    json["posterior"]["inputs"] = PosteriorInputsJson(o.Abc.Result);
    json["posterior"]["correlation"] = CorrelationJson(o.Abc.Result.Correlation);
  }
  return json.dump(2) + "\n";
}

// Plots the median share against log10 of the concentration, with the 2.5% and 97.5% shares as a
// band. Concentrations of 0, 1 and 100 give two points, at 0 and 2, since zero has no logarithm.
std::optional<PdfChart> EcdfChart(const analysis::EcdfEnvelope& e) {
  PdfChart chart;
  for (size_t k = 0; k < e.X.size() && k < e.Median.size(); ++k) {
    // Written as a negation so that NaN, which fails every comparison, is skipped as well.
    if (!(e.X[k] > 0) || !std::isfinite(e.X[k])) continue;
    chart.X.push_back(std::log10(e.X[k]));
    chart.Y.push_back(e.Median[k]);
    // NaN marks a missing band value and keeps the band lists as long as X.
    chart.BandLow.push_back(k < e.P025.size() ? e.P025[k] : std::nan(""));
    chart.BandHigh.push_back(k < e.P975.size() ? e.P975[k] : std::nan(""));
  }
  // A line needs two points; the caller then omits the heading along with the chart.
  if (chart.X.size() < 2) return std::nullopt;
  chart.XTitle = "log10 LM at retail (cfu/g)";
  chart.YTitle = "Share of lots at or below";
  return chart;
}

namespace {

// A histogram as its outline: up and down each bin's edges.
std::optional<PdfChart> HistogramChart(const analysis::PosteriorInput& in) {
  const analysis::Histogram& h = in.Shape;
  // A histogram of n bins has n + 1 edges; any other size is not drawn, which also keeps h.Edges[b
  // + 1] in range below.
  if (h.Density.empty() || h.Edges.size() != h.Density.size() + 1) return std::nullopt;
  PdfChart chart;
  // The outline starts and ends at zero height. Edges 0, 1, 2 with densities 0.3 and 0.7 give the
  // points (0, 0), (0, 0.3), (1, 0.3), (1, 0.7), (2, 0.7), (2, 0).
  chart.X.push_back(h.Edges.front());
  chart.Y.push_back(0);
  for (size_t b = 0; b < h.Density.size(); ++b) {
    chart.X.insert(chart.X.end(), {h.Edges[b], h.Edges[b + 1]});
    chart.Y.insert(chart.Y.end(), {h.Density[b], h.Density[b]});
  }
  chart.X.push_back(h.Edges.back());
  chart.Y.push_back(0);
  // The marks sit at height 0, on the axis; a percentile without a value has no mark.
  for (const std::optional<double>& v : {in.P025, in.Median, in.P975})
    if (v) {
      chart.MarkX.push_back(*v);
      chart.MarkY.push_back(0);
    }
  chart.XTitle = in.Control;
  chart.YTitle = "Posterior density";
  return chart;
}

// The retail percentiles' posterior predictive (median, 95% band) against
// the targets (marks), log10 cfu/g by percentile.
std::optional<PdfChart> PredictiveChart(const UncertaintyOutcome& o) {
  const std::vector<analysis::StatisticKey>& keys = analysis::StatisticKeys();
  const std::vector<analysis::Spread>& predictive = o.Abc.Result.Predictive;
  PdfChart chart;
  for (size_t s = 0; s < predictive.size() && s < keys.size(); ++s) {
    const std::optional<double> target = TargetOf(o.Targets, s);
    const analysis::Spread& p = predictive[s];
    // Both the target and the median are needed and must be above zero for the logarithm, so a
    // percentile lacking either is left out altogether.
    if (!target || !(*target > 0) || !p.Median || !(*p.Median > 0)) continue;
    // keys[s].Row is a retail row here, because TargetOf gives a target for no other statistic.
    const double percentile = 100 * PercentileFraction(keys[s].Row);
    chart.X.push_back(percentile);
    chart.Y.push_back(std::log10(*p.Median));
    // A band end that is missing or zero becomes NaN on its own, so the median and the target of
    // that percentile are still drawn.
    chart.BandLow.push_back(p.P025 && *p.P025 > 0 ? std::log10(*p.P025) : std::nan(""));
    chart.BandHigh.push_back(p.P975 && *p.P975 > 0 ? std::log10(*p.P975) : std::nan(""));
    chart.MarkX.push_back(percentile);
    chart.MarkY.push_back(std::log10(*target));
  }
  if (chart.X.size() < 2) return std::nullopt;
  chart.XTitle = "Retail percentile";
  chart.YTitle = "log10 LM at retail (cfu/g)";
  return chart;
}

}  // namespace

// Adds up to three groups of charts, each heading placed before its chart. The retail curve comes
// in both forms; the posterior densities and the comparison with the targets need ABC.
void AddUncertaintyCharts(PdfDocument& document, const UncertaintyOutcome& o) {
  const bool abc = WithAbc(o);
  // The heading and the text depend on the chart, so a curve with too few points leaves no empty
  // heading behind.
  if (std::optional<PdfChart> chart = EcdfChart(o.Summary.Ecdf)) {
    document.Heading("Retail concentration over the " + std::string(abc ? "posterior" : "samples"));
    document.Line(
        "The share of lots at or below each concentration at retail: its median over the samples, with the 2.5% "
        "and 97.5% points (grey).");
    document.AddChart(std::move(*chart));
  }
  if (!abc) return;
  document.Heading("Posterior of the inputs");
  document.Line(
      "Each input's posterior density (the last generation's kept samples, weighted), with its 2.5%, 50% and "
      "97.5% points marked on the axis.");
  // Inputs whose histogram cannot be drawn are passed over, and the others still get their charts,
  // each captioned with its control.
  for (const analysis::PosteriorInput& in : o.Abc.Result.Inputs)
    if (std::optional<PdfChart> chart = HistogramChart(in)) document.AddChart(std::move(*chart), in.Control);
  if (std::optional<PdfChart> chart = PredictiveChart(o)) {
    document.Heading("Posterior predictive against the targets");
    document.Line(
        "The retail percentiles over the kept samples, weighted: the median (line) and the 2.5% and 97.5% points "
        "(grey), with the calibration targets as squares.");
    document.AddChart(std::move(*chart));
  }
}

}  // namespace torv::report
