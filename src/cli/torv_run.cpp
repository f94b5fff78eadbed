// torv-run: loads a scenario file as File, Open does, performs one run as the
// "&Run Model" button does, and prints the result grids.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/thread_pool.h"
#include "cli/analysis_commands.h"
#include "cli/fit_commands.h"
#include "cli/gather_command.h"
#include "cli/runner_args.h"
#include "cli/runner_output.h"
#include "inputs/control_catalogue.h"
#include "support/file_replacement.h"
#include "engine/random_source.h"
#include "engine/run_driver.h"
#include "results/calibration.h"
#include "results/grid_captions.h"
#include "inputs/output_paths.h"
#include "run/run_model.h"
#include "scenario/scenario_io.h"

namespace {

using torv::cli::RunnerArgs;

constexpr int kSuccess = 0, kFailure = 1, kUsageError = 2;

void PrintError(const std::string& message) { std::fprintf(stderr, "torv-run: %s\n", message.c_str()); }

// Writes the whole text to an open stream; false with errno set on failure.
bool WriteAll(std::FILE* out, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

bool WriteJsonFile(const std::string& path, const std::string& json) {
  const std::string error = torv::ReplaceFileContents(path, json, "JSON file");
  if (!error.empty()) PrintError(error);
  return error.empty();
}

// Before the run: the lot file and the JSON file replace neither the
// scenario being run nor each other, and each can be written.
std::vector<torv::Problem> CheckOutputs(const RunnerArgs& args, const torv::Fields& fields,
                                        const torv::LotFilePlacement& placement) {
  std::vector<torv::OutputFile> outputs;
  if (const auto lotFile = torv::LotFilePath(fields.TextOf("txtOutputFile"), placement))
    outputs.push_back(
        {*lotFile, "lot file", args.LotFile ? "" : torv::control::kOutputFile, args.LotFile ? "--lot-file" : ""});
  if (args.Json && *args.Json != "-") outputs.push_back({*args.Json, "JSON file", {}, "--json"});
  return torv::CheckOutputTargets(outputs, {args.Scenario});
}

int Run(const RunnerArgs& args) {
  // As File, Open: the scenario goes into the fields, its calibration product is selected.
  torv::Fields fields;
  const torv::ScenarioLoad load = torv::LoadScenario(args.Scenario, fields);
  if (!load.Ok()) {
    PrintError(load.Error);
    return kFailure;
  }
  torv::ResultGrids grids = torv::StartUpGrids();
  if (load.Calibration) torv::SelectCalibrationProduct(grids, *load.Calibration);

  // Sequential draws without a seed take the clock as they always have.
  torv::RandomSource rng = args.Seed ? torv::MakeRandomSource(args.Draws, *args.Seed)
                           : args.Draws == torv::DrawScheme::Sequential
                               ? torv::RandomSource()
                               : torv::MakeRandomSource(args.Draws, torv::cli::ClockSeed());
  torv::LotFilePlacement placement;  // an empty folder: the name is taken in the current folder
  if (args.LotFile) placement.Override = *args.LotFile;
  placement.Scenario = args.Scenario;
  if (const std::vector<torv::Problem> clash = CheckOutputs(args, fields, placement); !clash.empty()) {
    PrintError("the run was refused:\n" + torv::ProblemsText(clash));
    return kFailure;
  }
  torv::ModelState model;
  // Every core unless told: only keyed draws share the run out.
  const int threads = torv::analysis::WorkerCount(args.Threads, torv::cli::kMostThreads);
  const torv::RunReport report = torv::RunModel(fields, placement, rng, model, grids, {}, threads);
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
  // With the JSON on standard output the tables are left out, so it stays one valid object.
  if (!WriteAll(stdout, jsonToStdout ? json : torv::cli::GridsAsText(grids, args.Draws))) {
    PrintError(std::string("cannot write to standard output: ") + std::strerror(errno) + ".");
    status = kFailure;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  torv::RemoveTemporaryFilesOnSignals();  // a run stopped by a signal leaves no temporary file
  // A reader that goes away (| head) makes a write fail with EPIPE, which is
  // told and leaves the files written, instead of ending the program unseen.
  std::signal(SIGPIPE, SIG_IGN);
  if (argc > 1 && torv::cli::IsAnalysisCommand(argv[1])) return torv::cli::RunAnalysisCommand(argc, argv);
  if (argc > 1 && torv::cli::IsFitCommand(argv[1])) return torv::cli::RunFitCommand(argc, argv);
  if (argc > 1 && torv::cli::IsGatherCommand(argv[1])) return torv::cli::RunGatherCommand(argc, argv);
  const torv::cli::ParsedArgs parsed = torv::cli::ParseRunnerArgs(argc, argv);
  if (!parsed.Args) {
    PrintError(parsed.Error);
    std::fprintf(stderr, "%s\n", torv::cli::kUsage);
    return kUsageError;
  }
  if (parsed.Args->Help) {
    std::printf("%s\n", torv::cli::kUsage);
    return kSuccess;
  }
  return Run(*parsed.Args);
}
