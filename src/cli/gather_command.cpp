/*
 * Joins the part files that sharded runs wrote into one analysis and writes its results.
 * RunGatherCommand drives the steps in a fixed order: output names are checked against the part
 * files, the parts are read, held against the first one and counted, the outputs are checked
 * against the scenarios the parts ran, and the sorted parts go to Write. Write branches on the
 * command in the first part's header, joins the shards and writes the outputs. The checks hand
 * back text or problems, empty when there is nothing to refuse, and a refusal is printed and ends
 * the command before any output is written.
 */
#include "cli/gather_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/replications.h"
#include "analysis/sensitivity.h"
#include "cli/analysis_io.h"
#include "cli/analysis_output.h"
#include "cli/fit_output.h"
#include "cli/non_finite_runs.h"
#include "cli/runner_args.h"
#include "cli/shard_part.h"
#include "cli/uncertainty_command.h"
#include "inputs/output_paths.h"
#include "scenario/scenario_reader.h"
#include "support/bounded_file.h"
#include "support/number_text.h"
#include "support/sha256.h"

namespace torv::cli {
namespace {

std::string Quoted(const std::string& text) { return "\"" + Shown(text) + "\""; }

std::string ShardName(int index, int count) { return std::to_string(index) + "/" + std::to_string(count); }

// Spells the settings in option form, so the refusal in SameAnalysisAs shows both sides in a way
// that can be compared with the shards' command lines.
std::string ParamsText(const PartHeader& h) {
  std::string out = "--output " + Quoted(h.Output);
  for (const analysis::FitParameter& p : h.Parameters)
    out += " --param " + p.Control + "=" + FormatRoundTrip(p.Low) + ":" + FormatRoundTrip(p.High);
  return out;
}

// Compares parameters by position, not as a set: VariantName and the runs number variants by that
// position, so the same parameters in another order make another study. The size check first keeps
// b.Parameters[k] in range.
bool SameParameters(const PartHeader& a, const PartHeader& b) {
  if (a.Output != b.Output || a.Parameters.size() != b.Parameters.size()) return false;
  for (size_t k = 0; k < a.Parameters.size(); ++k) {
    // By their bits 0.0 and -0.0 differ, although == calls them equal, and a NaN matches a NaN of
    // the same bits.
    const analysis::FitParameter &p = a.Parameters[k], &q = b.Parameters[k];
    // Compared as the bits the runs used.
    if (p.Control != q.Control || std::memcmp(&p.Low, &q.Low, sizeof p.Low) != 0 ||
        std::memcmp(&p.High, &q.High, sizeof p.High) != 0)
      return false;
  }
  return true;
}

// Variant v of a sensitivity study, as RunSensitivityRuns numbers them.
std::string VariantName(const PartHeader& h, size_t v) {
  // After variant 0 each parameter takes two numbers, odd for its low value and even for its high
  // one. With two parameters, v = 3 gives index (3 - 1) / 2 = 1 and is odd, so it is the second
  // parameter at Low; v = 4 is the same parameter at High, and v = 5 is past 2 * 2 and falls back
  // to the base values.
  if (v == 0 || v > 2 * h.Parameters.size()) return "the base values";
  const analysis::FitParameter& p = h.Parameters[(v - 1) / 2];
  return p.Control + " at " + FormatRoundTrip(v % 2 == 1 ? p.Low : p.High);
}

// The checks refuse the same variants for the same reasons in every shard of
// one study; parts that disagree would join into means over some shards only.
std::string RefusalMismatch(const PartFile& first, const PartFile& part) {
  const std::string mine = Quoted(part.File), theirs = Quoted(first.File);
  const std::vector<std::vector<Problem>>&a = first.Runs.Refused, &b = part.Runs.Refused;
  for (size_t v = 0; v < a.size() && v < b.size(); ++v) {
    if (ProblemsText(a[v]) == ProblemsText(b[v])) continue;
    const std::string name = VariantName(first.Header, v);
    // The texts differ here, so at most one of the two lists is empty. An empty list means the
    // part ran the variant, which decides who is said to have refused it.
    if (a[v].empty()) return mine + " refused " + name + ", which " + theirs + " ran.";
    if (b[v].empty()) return mine + " ran " + name + ", which " + theirs + " refused.";
    return mine + " refused " + name + " for another reason than " + theirs + ".";
  }
  return {};
}

std::string AbcText(const std::optional<analysis::AbcPlan>& abc) {
  // Both forms must read on from "was run " in SameAnalysisAs.
  if (!abc) return "without --abc";
  return "--abc --generations " + std::to_string(abc->Generations) + " --keep " + FormatRoundTrip(abc->Keep);
}

bool SameAbc(const std::optional<analysis::AbcPlan>& a, const std::optional<analysis::AbcPlan>& b) {
  if (a.has_value() != b.has_value()) return false;
  // The line above has settled that both are set or both are empty, so testing a alone is enough
  // before b is dereferenced. Keep is compared by its bits, as the parameter bounds are.
  return !a || (a->Generations == b->Generations && std::memcmp(&a->Keep, &b->Keep, sizeof a->Keep) == 0);
}

// Why `part` cannot be joined with `first`, the part every other is held to;
// empty when it can.
std::string Mismatch(const PartFile& first, const PartFile& part) {
  const PartHeader &a = first.Header, &b = part.Header;
  const std::string mine = Quoted(part.File), theirs = Quoted(first.File);
  // A different count is reported here only between parts of one command; when the commands differ
  // too, SameAnalysisAs names that more basic difference instead.
  if (b.Part.Count != a.Part.Count && b.Command == a.Command)
    return mine + " is shard " + ShardName(b.Part.Index, b.Part.Count) + ", but " + theirs + " is shard " +
           ShardName(a.Part.Index, a.Part.Count) + ": every part must come from one split into the same number.";
  if (std::string why = SameAnalysisAs(a, b, mine, theirs); !why.empty()) return why;
  if (a.Command == "uncertainty" && a.Abc) {
    if (b.Generation != a.Generation)
      return mine + " holds samples of ABC generation " + std::to_string(b.Generation) + ", but " + theirs +
             " of generation " + std::to_string(a.Generation) + ": gather one generation's parts at a time.";
    // WeighedWith continues from the first part's earlier generations alone, which stands for all
    // parts only if their hashes of that state agree.
    if (part.EarlierSha256 != first.EarlierSha256)
      return mine + " continues from other earlier generations than " + theirs +
             " (another --previous): parts of generation " + std::to_string(a.Generation) +
             " must all start from the same gathered state.";
  }
  if (a.Command == "sensitivity") return RefusalMismatch(first, part);
  return {};
}

}  // namespace

// Returns at the first difference found. The command is compared first because the later tests
// that belong to one command look at a.Command only and take b to be of the same kind. The build
// comes last, so a difference in the settings is named before one in the program.
std::string SameAnalysisAs(const PartHeader& a, const PartHeader& b, const std::string& mine,
                           const std::string& theirs) {
  if (b.Command != a.Command)
    return mine + " is a part of " + b.Command + ", but " + theirs + " is a part of " + a.Command + ".";
  // Scenarios are matched by position and by hash, never by path: shards may have run the same
  // bytes from different folders on different machines. For compare the position also carries
  // meaning, since A and B swapped are another analysis.
  for (size_t k = 0; k < a.Scenarios.size() && k < b.Scenarios.size(); ++k)
    if (b.Scenarios[k].Sha256 != a.Scenarios[k].Sha256) {
      const std::string which = a.Command == "compare" ? (k == 0 ? "scenario A " : "scenario B ") : "scenario ";
      return mine + " ran " + which + Quoted(b.Scenarios[k].Path) + " (sha256 " + b.Scenarios[k].Sha256 + "), but " +
             theirs + " ran " + Quoted(a.Scenarios[k].Path) + " (sha256 " + a.Scenarios[k].Sha256 +
             "): parts of different scenarios cannot be joined.";
    }
  if (b.BaseSeed != a.BaseSeed)
    return mine + " has base seed " + std::to_string(b.BaseSeed) + ", but " + theirs + " has base seed " +
           std::to_string(a.BaseSeed) + ".";
  if (b.Draws != a.Draws)
    return mine + " was run with " + std::string(DrawSchemeName(b.Draws)) + " draws, but " + theirs + " with " +
           std::string(DrawSchemeName(a.Draws)) + " draws: parts of different draw schemes cannot be joined.";
  if (b.Replications != a.Replications)
    return mine + " is one of " + std::to_string(b.Replications) + " replications, but " + theirs + " one of " +
           std::to_string(a.Replications) + ".";
  if (a.Command == "sensitivity" && !SameParameters(a, b))
    return mine + " was run with " + ParamsText(b) + ", but " + theirs + " with " + ParamsText(a) + ".";
  if (a.Command == "uncertainty") {
    if (b.Samples != a.Samples)
      return mine + " is one of " + std::to_string(b.Samples) + " samples, but " + theirs + " one of " +
             std::to_string(a.Samples) + ".";
    // The name of the inputs file counts as well as the inputs read from it; the results carry the
    // first part's name for the whole analysis.
    if (b.Uncertain != a.Uncertain || b.InputsFile != a.InputsFile || b.CurvePoints != a.CurvePoints)
      return mine + " was run with other uncertain inputs than " + theirs + " (" + Quoted(b.InputsFile) + " and " +
             Quoted(a.InputsFile) + ").";
    if (!SameAbc(a.Abc, b.Abc))
      return mine + " was run " + AbcText(b.Abc) + ", but " + theirs + " " + AbcText(a.Abc) + ".";
  }
  if (b.Build != a.Build)
    return mine + " was written by another build of torv-run than " + theirs + " (sha256 " + b.Build + " and " +
           a.Build + "): different builds need not give the same bits, so their parts are not joined.";
  return {};
}

namespace {

// "shard 1/4", "shards 1/4 and 3/4", the first few of many and how many more.
std::string ShardList(const std::vector<int>& indices, int count) {
  constexpr size_t kNamed = 10;
  std::string out = indices.size() == 1 ? "shard " : "shards ";
  const size_t named = std::min(indices.size(), kNamed);
  for (size_t i = 0; i < named; ++i) {
    // " and " goes before the last name only when no name is left out, because the tail below
    // supplies its own. Three indices give "shards 0/4, 1/4 and 3/4"; twelve give ten names parted
    // by commas and then " and 2 more".
    if (i > 0) out += i + 1 == named && named == indices.size() ? " and " : ", ";
    out += ShardName(indices[i], count);
  }
  if (named < indices.size()) out += " and " + std::to_string(indices.size() - named) + " more";
  return out;
}

// Every reason the parts do not make up one whole analysis.
std::vector<std::string> CheckParts(const std::vector<PartFile>& parts) {
  std::vector<std::string> problems;
  const PartFile& first = parts.front();
  for (const PartFile& part : parts)
    if (std::string why = Mismatch(first, part); !why.empty()) problems.push_back(std::move(why));
  // Parts of different analyses or splits have no common numbering, so counting shards below would
  // only add misleading reasons.
  if (!problems.empty()) return problems;

  const int count = first.Header.Part.Count;
  std::map<int, const PartFile*> byIndex;
  for (const PartFile& part : parts) {
    // emplace keeps the part already stored under an index, so the message can name both files,
    // and a third copy is again reported against the first. The pointers stay valid because parts
    // is not changed here.
    const auto [at, added] = byIndex.emplace(part.Header.Part.Index, &part);
    if (!added)
      problems.push_back("shard " + ShardName(part.Header.Part.Index, count) +
                         " is given twice: " + Quoted(at->second->File) + " and " + Quoted(part.File) + ".");
  }
  std::vector<int> missing;
  // Indices run from 0 to count - 1. With a count of 4 and parts 0, 2 and 2, shard 2/4 is reported
  // as given twice and shards 1/4 and 3/4 as missing, all in one run.
  for (int k = 0; k < count; ++k)
    if (!byIndex.count(k)) missing.push_back(k);
  if (!missing.empty())
    problems.push_back(ShardList(missing, count) + (missing.size() == 1 ? " is" : " are") + " missing: the " +
                       std::to_string(count) + " parts of this " + first.Header.Command + " are each needed once.");
  return problems;
}

// Results that were not finite, as the unsharded command reports them (and
// fails on them); true when there were none.
bool ReportWarnings(const analysis::ReplicationSet& set, const std::string& scenario) {
  return ReportNonFiniteRuns(set, Shown(scenario));
}

// The whole generation the parts hold, weighed after the generations they
// continue from; none, with the reason printed, when it keeps no sample (as
// one machine stops there).
std::optional<std::vector<analysis::AbcGeneration>> WeighedWith(const PartFile& first, analysis::SampleSet whole) {
  const PartHeader& h = first.Header;
  // A copy, because AddGeneration extends it: callers then take back() as the generation just
  // weighed and the ones before it as its history.
  std::vector<analysis::AbcGeneration> generations = first.Earlier;
  if (const std::optional<Problem> none =
          analysis::AddGeneration(UncertaintyPlanOf(h), *h.Abc, generations, std::move(whole))) {
    PrintError("the uncertainty analysis was refused:\n" + ProblemsText({*none}));
    return std::nullopt;
  }
  return generations;
}

// A generation before the last: the state the next starts from, a part of
// one shard holding every generation so far, written with --json only.
int WriteAbcState(const std::optional<std::string>& json, const std::vector<PartFile>& parts,
                  const std::vector<analysis::AbcGeneration>& generations) {
  PartHeader state = parts.front().Header;
  // The header comes from one shard, so its place in the split is reset; everything else in it,
  // the generation number included, describes the whole.
  state.Part = {};
  const std::vector<analysis::AbcGeneration> earlier(generations.begin(), generations.end() - 1);
  const analysis::AbcGeneration& last = generations.back();
  const std::string g = std::to_string(state.Generation);
  const std::string line = "ABC generation " + g + " of " + std::to_string(state.Abc->Generations) + " gathered from " +
                           std::to_string(parts.size()) + (parts.size() == 1 ? " part" : " parts") + ": tolerance " +
                           FormatRoundTrip(last.Tolerance) + ", kept " + std::to_string(last.Kept) + " of " +
                           std::to_string(state.Samples) + ", effective sample size " +
                           FormatRoundTrip(last.EffectiveSampleSize) + ". Run generation " +
                           std::to_string(state.Generation + 1) + " with --previous " + Shown(*json) + ".\n";
  return WriteOutputs(json, std::nullopt, line, UncertaintyPart(state, last.Set, earlier), {});
}

// The parts of one ABC generation joined: before the last generation, the
// state the next starts from; at the last, the results as one machine
// writes them.
int WriteAbcGeneration(const std::optional<std::string>& json, const std::optional<std::string>& csv,
                       const std::vector<PartFile>& parts, analysis::SampleSet whole) {
  const PartFile& first = parts.front();
  const PartHeader& h = first.Header;
  const std::optional<std::vector<analysis::AbcGeneration>> generations = WeighedWith(first, std::move(whole));
  if (!generations) return kFailure;
  if (h.Generation < h.Abc->Generations) return WriteAbcState(json, parts, *generations);
  report::UncertaintyOutcome o;
  o.Scenario = h.Scenarios[0].Path;
  o.InputsFile = h.InputsFile;
  o.Plan = UncertaintyPlanOf(h);
  o.AbcSettings = h.Abc;
  o.Targets = h.Targets;
  o.Abc.Generations = *generations;
  // Taken from the outcome's own list, after the copy above, so that the posterior and the summary
  // below describe the very generation that is written out.
  const analysis::AbcGeneration& last = o.Abc.Generations.back();
  o.Abc.Result = analysis::PosteriorOf(o.Plan, last);
  o.Summary = analysis::Summarise(o.Plan, last.Set, last.Weights);
  return WriteUncertaintyResults(json, csv, o);
}

// The outputs an ABC generation's gather may write: its state goes to --json
// alone; the last generation's results as any analysis's. Empty when they
// are right, else why not.
std::string AbcOutputsProblem(const PartHeader& h, const std::optional<std::string>& json,
                              const std::optional<std::string>& csv) {
  // Runs without ABC and the last generation may use --json, --csv, both or neither as far as this
  // check goes. For 3 generations, parts of generation 1 or 2 go on to the tests below and parts
  // of generation 3 do not.
  if (!h.Abc || h.Generation == h.Abc->Generations) return {};
  const std::string which = "these parts hold ABC generation " + std::to_string(h.Generation) + " of " +
                            std::to_string(h.Abc->Generations) + ": ";
  if (!json)
    return which + "give --json STATE for the state that generation " + std::to_string(h.Generation + 1) +
           " starts from (--previous STATE).";
  if (csv)
    return which +
           "their gather writes the state the next generation starts from, with --json; --csv comes "
           "with the last generation's gather.";
  return {};
}

// Expects parts that CheckParts accepted, sorted by shard index. Since they agree, the first
// header speaks for all of them, and the plan is rebuilt from it instead of from any file the
// shards read.
int Write(const std::optional<std::string>& json, const std::optional<std::string>& csv,
          const std::vector<PartFile>& parts) {
  const PartHeader& header = parts.front().Header;
  if (header.Command == "sensitivity") {
    std::vector<analysis::SensitivityRuns> shards;
    for (const PartFile& part : parts) shards.push_back(part.Runs);
    const analysis::SensitivityPlan plan = SensitivityPlanOf(header);
    const analysis::SensitivityResult r = analysis::SensitivityOf(plan, analysis::JoinShards(shards));
    return WriteOutputs(json, csv, SensitivityText(plan, r), SensitivityJson(plan, r), SensitivityCsv(plan, r));
  }
  if (header.Command == "uncertainty") {
    std::vector<analysis::SampleSet> shards;
    for (const PartFile& part : parts) shards.push_back(part.Samples);
    // The joined samples of an ABC generation still have to be weighed, so they leave here; below,
    // the same kind of set is the prior sample itself and is summarised without weights.
    if (header.Abc) return WriteAbcGeneration(json, csv, parts, analysis::JoinShards(shards));
    report::UncertaintyOutcome o;
    o.Scenario = header.Scenarios[0].Path;
    o.InputsFile = header.InputsFile;
    o.Plan = UncertaintyPlanOf(header);
    o.Prior = analysis::JoinShards(shards);
    o.Summary = analysis::Summarise(o.Plan, o.Prior);
    return WriteUncertaintyResults(json, csv, o);
  }
  // What remains is replicate, with one set to join, and compare, with two. Sets in a part follow
  // the order of the header's scenarios, so set k of every part belongs to scenario k.
  std::vector<analysis::ReplicationSet> wholes;
  bool finite = true;
  for (size_t k = 0; k < header.Scenarios.size(); ++k) {
    std::vector<analysis::ReplicationSet> shards;
    for (const PartFile& part : parts) shards.push_back(part.Sets[k]);
    wholes.push_back(analysis::JoinShards(shards));
    // The report stands on the left of && so that it runs for every scenario; the other way round,
    // a bad scenario A would keep the faults of scenario B from being printed.
    finite = ReportWarnings(wholes.back(), header.Scenarios[k].Path) && finite;
  }
  int status = kSuccess;
  if (header.Command == "replicate") {
    status =
        WriteOutputs(json, csv, ReplicationsText(wholes[0]), ReplicationsJson(wholes[0]), ReplicationsCsv(wholes[0]));
  } else {
    // Needs two scenarios in the header. The sets are moved from, so wholes must not be read after
    // this.
    const analysis::Comparison c = analysis::CompareSets(std::move(wholes[0]), std::move(wholes[1]));
    status = WriteOutputs(json, csv, ComparisonText(c), ComparisonJson(c), ComparisonCsv(c));
  }
  // The outputs have been written by now; results that are not finite turn even a successful write
  // into a failure, while a failed write keeps its own status.
  return finite ? status : kFailure;
}

std::vector<OutputFile> OutputsOf(const std::optional<std::string>& json, const std::optional<std::string>& csv) {
  std::vector<OutputFile> outputs;
  // "-" is standard output, which has no file that could be replaced, so it takes no part in the
  // clash checks. Only --json has this form.
  if (json && *json != "-") outputs.push_back({*json, "JSON file", {}, "--json"});
  if (csv) outputs.push_back({*csv, "CSV file", {}, "--csv"});
  return outputs;
}

// The text in what must complete a sentence that begins with the option and its path and then
// "is", and it takes no full stop of its own, as one follows here.
Problem Replaces(const OutputFile& o, const std::string& what) {
  return {{}, {}, o.Option + " " + Quoted(o.Path.string()) + " is " + what + ". Choose another name.", {}};
}

// Before any part is read: no output may replace a part being gathered or
// another output, and each must be a file that can be written.
std::vector<Problem> GatherClashes(const std::vector<OutputFile>& outputs, const std::vector<std::string>& files) {
  std::vector<Problem> problems = CheckOutputTargets(outputs, {});
  for (const OutputFile& o : outputs)
    for (const std::string& file : files)
      if (SameFile(o.Path, file)) {
        problems.push_back(
            Replaces(o, "the part file " + Quoted(file) + " being gathered: writing it would replace the part"));
        // One clash is enough to refuse this output; the same file listed twice among the parts
        // would otherwise be reported twice.
        break;
      }
  return problems;
}

// Where a part's scenario may be: where the shard resolved it, and for a part
// of an earlier build, which named it only as given, that name taken from
// the part's folder and from this one.
std::vector<std::string> PlacesOf(const ScenarioHash& scenario, const std::string& partFile) {
  if (!scenario.Absolute.empty()) return {scenario.Absolute};
  const std::filesystem::path given(scenario.Path);
  if (given.is_absolute()) return {scenario.Path};
  // A part "parts/p0.json" that names "model.json" gives two candidates, "parts/model.json" and
  // "model.json", and either one is enough for a clash.
  return {(std::filesystem::path(partFile).parent_path() / given).string(), scenario.Path};
}

// The SHA-256 of a file that may be a scenario (no larger than one); empty
// for any other.
std::string ScenarioSizedHash(const std::filesystem::path& path) {
  std::error_code ec;
  // The overload with an error code turns a failed lookup into false instead of an exception, so
  // an output that does not exist yet simply has no hash.
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  const FileBytes bytes = ReadBoundedFile(path.string(), kMaxScenarioFileBytes, "file");
  // A file that cannot be read within the limit yields no bytes and so no hash.
  return bytes.Bytes ? Sha256Hex(*bytes.Bytes) : std::string();
}

// Once the parts are read: no output may replace a scenario any part ran,
// found by its path or, wherever it was copied, by the bytes it holds.
std::vector<Problem> ScenarioClashes(const std::vector<OutputFile>& outputs, const std::vector<PartFile>& parts) {
  std::vector<Problem> problems;
  for (const OutputFile& o : outputs) {
    // Hashed once for each output, before the loops, because every scenario of every part is
    // compared with it.
    const std::string held = ScenarioSizedHash(o.Path);
    // A lambda called on the spot, so that a return leaves all three loops at the first clash and
    // each output is reported once at most.
    const auto clash = [&]() -> std::optional<Problem> {
      for (const PartFile& part : parts)
        for (const ScenarioHash& s : part.Header.Scenarios) {
          for (const std::string& place : PlacesOf(s, part.File))
            if (SameFile(o.Path, place))
              return Replaces(o, "the scenario file " + Quoted(place) + " that " + Quoted(part.File) +
                                     " ran: writing it would replace the scenario");
          // Tested after the paths of this scenario, so that when the output is the scenario's own
          // file the message names that place; the hash catches copies under other names.
          if (held == s.Sha256)
            return Replaces(o, "a copy of the scenario " + Quoted(s.Path) + " that " + Quoted(part.File) +
                                   " ran (the same SHA-256): writing it would replace the scenario");
        }
      return std::nullopt;
    }();
    if (clash) problems.push_back(*clash);
  }
  return problems;
}

}  // namespace

bool IsGatherCommand(std::string_view firstArgument) { return firstArgument == "gather"; }

// CLI11 keeps references to the fields bound here and fills them while parsing, so options must
// stay in place until the parse is over.
void AddGatherCommand(CLI::App& app, GatherOptions& options) {
  GatherArgs& args = options.Args;
  options.Gather = app.add_subcommand("gather", "join the parts that --shard K/N runs wrote");
  options.Gather->add_option("PART.json", args.Files, "every part, one per shard, in any order")->required();
  options.Gather->add_option("--json", args.Json, "write the results as JSON to PATH, or - for standard output");
  options.Gather->add_option("--csv", args.Csv, "write the table as CSV to PATH");
}

ParsedCommand<GatherArgs> CheckGatherCommand(GatherOptions& options) {
  if (!OutputNamesGiven(options.Args.Json, options.Args.Csv)) return {};
  // The arguments are moved out, so options.Args is spent once this check has succeeded.
  return {std::move(options.Args), kSuccess};
}

ParsedCommand<GatherArgs> ParseGatherCommand(int argc, const char* const* argv) {
  return CommandOfKind<GatherArgs>(ParseRunnerCommandLine(argc, argv));
}

int RunGatherCommand(const GatherArgs& args) {
  const std::vector<std::string>& files = args.Files;
  const std::optional<std::string>&json = args.Json, &csv = args.Csv;
  const std::vector<OutputFile> outputs = OutputsOf(json, csv);
  // This needs only the names, so a bad output is refused before time goes into reading large
  // parts.
  if (const std::vector<Problem> clashes = GatherClashes(outputs, files); !clashes.empty()) {
    PrintError("the command was refused:\n" + ProblemsText(clashes));
    return kFailure;
  }

  try {
    std::vector<PartFile> parts;
    std::vector<std::string> problems;
    for (const std::string& file : files) {
      // Reading goes on after a part that fails, so that one run names every file at fault.
      ReadPartResult read = ReadPart(file);
      if (read.Part) parts.push_back(std::move(*read.Part));
      else problems.push_back(std::move(read.Error));
    }
    // The parts are compared only when all of them were read: a file that failed would otherwise
    // be reported a second time as a missing shard. The option for the files is required, so parts
    // is not empty here.
    if (problems.empty()) problems = CheckParts(parts);
    if (!problems.empty()) {
      // One fault stays on one line, after the command's name.
      std::string text = problems.size() == 1 ? " " + problems[0] : std::string();
      // Runs only for two or more problems, each then on a line of its own below the heading; a
      // single one is already in text.
      for (size_t k = 0; problems.size() > 1 && k < problems.size(); ++k) text += "\n" + problems[k];
      PrintError("the parts were refused:" + text);
      return kFailure;
    }
    // The scenarios are known only from the headers of the parts, so this check cannot join the
    // one made before reading.
    if (const std::vector<Problem> clashes = ScenarioClashes(outputs, parts); !clashes.empty()) {
      PrintError("the command was refused:\n" + ProblemsText(clashes));
      return kFailure;
    }
    if (const std::string why = AbcOutputsProblem(parts.front().Header, json, csv); !why.empty()) {
      PrintError("the command was refused: " + why);
      return kFailure;
    }
    // Shard k in slot k, as JoinShards takes them.
    std::sort(parts.begin(), parts.end(),
              [](const PartFile& a, const PartFile& b) { return a.Header.Part.Index < b.Header.Part.Index; });
    return Write(json, csv, parts);
  } catch (const std::exception& e) {  // out of memory for the parts
    PrintError(std::string("the parts could not be gathered: ") + e.what() + ".");
    return kFailure;
  }
}

}  // namespace torv::cli
