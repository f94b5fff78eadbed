// torv-run: loads a scenario file as File, Open does, performs one run as the
// "&Run Model" button does, and prints the result grids.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "analysis/thread_pool.h"
#include "cli/runner_args.h"
#include "cli/runner_output.h"
#include "engine/random_source.h"
#include "engine/run_driver.h"
#include "inputs/control_catalogue.h"
#include "inputs/output_paths.h"
#include "report/pdf_run_report.h"
#include "results/calibration.h"
#include "results/grid_captions.h"
#include "run/run_model.h"
#include "scenario/scenario_io.h"
#include "scenario/scenario_reader.h"
#include "support/file_replacement.h"
#include "support/seeds.h"

namespace {

using torv::cli::RunnerArgs;

using torv::cli::kFailure;
using torv::cli::kSuccess;
using torv::cli::PrintError;

// Writes the whole text to an open stream; false with errno set on failure.
bool WriteAll(std::FILE* out, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

bool WriteJsonFile(const std::string& path, const std::string& json) {
  const std::string error = torv::ReplaceFileContents(path, json, "JSON file");
  if (!error.empty()) PrintError(error);
  return error.empty();
}

// The run's PDF report: the scenario's fields as the run read them, the
// grids as printed and the retail curve.
bool WriteReport(const RunnerArgs& args, const torv::ScenarioFile& file, std::optional<uint32_t> seed,
                 const torv::ResultGrids& grids, const torv::RunReport& run) {
  torv::report::RunReportFacts facts;
  torv::ApplyScenario(file, facts.Inputs);
  facts.ScenarioName = std::string(facts.Inputs.TextOf(torv::control::kRunName));
  facts.ScenarioFile = args.Scenario;
  facts.Seed = seed;
  facts.Draws = args.Draws;
  facts.Grids = grids;
  if (run.Result) facts.RetailCurve = run.Result->RetailCurve;
  const std::string error = torv::report::WritePdfReport(torv::report::RunPdf(facts), *args.Report);
  if (!error.empty()) PrintError(error);
  return error.empty();
}

// Before the run: the lot file, the JSON file and the report replace neither the
// scenario being run nor each other, and each can be written.
std::vector<torv::Problem> CheckOutputs(const RunnerArgs& args, const torv::RunInputs& inputs,
                                        const torv::LotFilePlacement& placement) {
  std::vector<torv::OutputFile> outputs;
  if (const auto lotFile = torv::LotFilePath(inputs.Params.OutputFile, placement))
    outputs.push_back(
        {*lotFile, "lot file", args.LotFile ? "" : torv::control::kOutputFile, args.LotFile ? "--lot-file" : ""});
  if (args.Json && *args.Json != "-") outputs.push_back({*args.Json, "JSON file", {}, "--json"});
  if (args.Report) outputs.push_back({*args.Report, "report", {}, "--report"});
  return torv::CheckOutputTargets(outputs, {args.Scenario});
}

int Run(const RunnerArgs& args) {
  // The file's values go to the run as the reader typed them (a file holds no
  // text a field could not read); its calibration product is selected, as
  // File, Open selects it.
  const torv::ParsedScenario scenario = torv::ReadScenarioFile(args.Scenario);
  if (!scenario.File) {
    PrintError(scenario.Error);
    return kFailure;
  }
  const torv::RunInputs inputs = torv::RunInputsOfScenario(*scenario.File);
  torv::ResultGrids grids = torv::StartUpGrids();
  if (const auto product = torv::SelectedProduct(*scenario.File)) torv::SelectCalibrationProduct(grids, *product);

  // Sequential draws without a seed take the clock as they always have; keyed
  // draws take a seed from it, which the report names.
  std::optional<uint32_t> seed = args.Seed;
  if (!seed && args.Draws != torv::DrawScheme::Sequential) seed = torv::ClockSeed();
  torv::RandomSource rng = seed ? torv::MakeRandomSource(args.Draws, *seed) : torv::RandomSource();
  torv::LotFilePlacement placement;  // an empty folder: the name is taken in the current folder
  if (args.LotFile) placement.Override = *args.LotFile;
  placement.Scenario = args.Scenario;
  if (const std::vector<torv::Problem> clash = CheckOutputs(args, inputs, placement); !clash.empty()) {
    PrintError("the run was refused:\n" + torv::ProblemsText(clash));
    return kFailure;
  }
  torv::ModelState model;
  // Every core unless told: only keyed draws share the run out.
  const int threads = torv::analysis::WorkerCount(args.Threads, torv::cli::kMostThreads);
  // The report draws the retail curve; without one the run computes none, as before.
  torv::RunHooks hooks;
  if (args.Report) hooks.RetailGraph = [](const std::optional<torv::CurvePoints>&) {};
  const torv::RunReport report = torv::RunModel(inputs, placement, rng, model, grids, hooks, threads);
  if (report.Refused()) {
    PrintError("the run was refused:\n" + torv::ProblemsText(report.Problems));
    return kFailure;
  }

  int status = kSuccess;
  // A lot file that failed, or results that are not finite: the tables are
  // still printed, but the run did not give what was asked of it.
  if (const std::string warnings = report.Warnings(); !warnings.empty()) {
    PrintError(warnings);
    status = kFailure;
  }
  const bool jsonToStdout = args.Json && *args.Json == "-";
  // The file first: a standard output that fails costs it nothing.
  const std::string json = torv::cli::GridsAsJson(grids, args.Draws);
  if (args.Json && !jsonToStdout && !WriteJsonFile(*args.Json, json)) status = kFailure;
  if (args.Report && !WriteReport(args, *scenario.File, seed, grids, report)) status = kFailure;
  // With the JSON on standard output the tables are left out, so it stays one valid object.
  if (!WriteAll(stdout, jsonToStdout ? json : torv::cli::GridsAsText(grids, args.Draws))) {
    PrintError(std::string("cannot write to standard output: ") + std::strerror(errno) + ".");
    status = kFailure;
  }
  return status;
}

// Each command to its runner.
struct RunCommand {
  int operator()(const RunnerArgs& args) const { return Run(args); }
  int operator()(const torv::cli::AnalysisArgs& args) const { return torv::cli::RunAnalysisCommand(args); }
  int operator()(const torv::cli::FitArgs& args) const { return torv::cli::RunFitCommand(args); }
  int operator()(const torv::cli::GatherArgs& args) const { return torv::cli::RunGatherCommand(args); }
  int operator()(const torv::cli::UncertaintyArgs& args) const { return torv::cli::RunUncertaintyCommand(args); }
};

}  // namespace

int main(int argc, char** argv) {
  torv::RemoveTemporaryFilesOnSignals();  // a run stopped by a signal leaves no temporary file
  // A reader that goes away (| head) makes a write fail with EPIPE, which is
  // told and leaves the files written, instead of ending the program unseen.
  std::signal(SIGPIPE, SIG_IGN);
  const torv::cli::ParsedCommand<torv::cli::Command> parsed = torv::cli::ParseRunnerCommandLine(argc, argv);
  if (!parsed.Line) return parsed.Status;
  return std::visit(RunCommand{}, *parsed.Line);
}
