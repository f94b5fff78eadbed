/*
 * Runs the whole model through RunModel and checks what a caller gets back: the report, the model
 * state, the result grids and the lot file. The tests start from a realistic scenario, a seeded
 * random source, a scratch folder and grids in their start-up state, and some add hooks that
 * record events while the run is under way. The checks cover repeatability under one seed, the
 * order of stages and hooks, the progress values and where the lot file goes. They also cover
 * refused input, which must leave model, grids and folder as they were, and a failed file write,
 * which must not stop the displays.
 */
#include "run/run_model.h"

#include <gtest/gtest.h>

#include "inputs/parameter_fields.h"
#include "results/calibration.h"
#include "results/grid_captions.h"
#include "results/render_grids.h"
#include "support/thread_start.h"
#include "tests/results/results_fixture.h"
#include "tests/support/scenario_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/write_failure.h"

namespace torv {
namespace {

using testing_support::ReadWholeFile;
using testing_support::ScratchFolder;

// model and grids are filled in place by RunModel, so the grids must already be in their start-up
// state.
struct RunOutcome {
  RunReport report;
  ModelState model;
  ResultGrids grids = StartUpGrids();
  std::string lotFile;
};

// A new random source for each call makes the seed decide the draws, so two calls with the same
// fields and seed can be compared. The file is read back at once, so a later run in the same
// folder may overwrite it.
RunOutcome RunOnce(const Fields& fields, uint32_t seed, const std::filesystem::path& folder) {
  RunOutcome out;
  RandomSource rng(seed);
  out.report = RunModel(fields, LotFilePlacement{folder, std::nullopt}, rng, out.model, out.grids);
  out.lotFile = ReadWholeFile(folder / "lots.csv");
  return out;
}

// Checks that cells hold some text, not that the numbers are right, apart from the lot count in
// the first output row.
void ExpectEveryDisplayFilled(const ResultGrids& g, int32_t nLots) {
  for (int r = 1; r <= 9; ++r) {
    EXPECT_FALSE(g.flxCalibration.Text(r, 2).empty()) << "Retail row " << r;
    EXPECT_FALSE(g.flxCalibration.Text(r, 3).empty()) << "PP Large row " << r;
  }
  EXPECT_FALSE(g.lblLogSSR.empty());
  // Rows 7 to 10 are passed over for the three size columns; the Selected column has rows of its
  // own, checked next.
  for (int r : {1, 2, 3, 4, 5, 6, 11, 12})
    for (int c = 1; c <= 3; ++c) EXPECT_FALSE(g.flxOutputStats.Text(r, c).empty()) << r << "," << c;
  for (int r : {3, 8, 9, 10}) EXPECT_FALSE(g.flxOutputStats.Text(r, 4).empty()) << "Selected row " << r;
  EXPECT_EQ(g.flxOutputStats.Text(1, 1), std::to_string(nLots));
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) {
      EXPECT_FALSE(g.flxContingency.Text(r, c).empty());
      EXPECT_FALSE(g.flxContingencyLag.Text(r, c).empty());
    }
}

TEST(RunModel, AFixedSeedFillsEveryDisplayTheSameWayTwice) {
  const Fields fields = testing_support::RealisticScenario(3000);
  ScratchFolder one, two;
  const RunOutcome a = RunOnce(fields, 2024u, one.Path());
  const RunOutcome b = RunOnce(fields, 2024u, two.Path());
  ASSERT_FALSE(a.report.Refused()) << ProblemsText(a.report.Problems);
  EXPECT_EQ(a.report.LotFileError, "");
  ExpectEveryDisplayFilled(a.grids, 3000);
  EXPECT_EQ(a.grids, b.grids);
  EXPECT_EQ(a.lotFile, b.lotFile);
  // The length 14 takes in the opening quote of the second heading. The check also shows that the
  // two equal files above are not both empty.
  EXPECT_EQ(a.lotFile.substr(0, 14), "\"Plant Size\",\"");
  // The tables agree with the sample they report.
  EXPECT_EQ(a.grids.flxOutputStats.Text(3, 4), std::to_string(a.model.Arrays.NRetailLots));
  EXPECT_EQ(a.grids.flxOutputStats.Text(8, 4), a.grids.flxCalibration.Text(3, 2));
  EXPECT_EQ(a.grids.flxOutputStats.Text(10, 4), a.grids.flxCalibration.Text(5, 2));
  // What the grids show is the run's result, rendered.
  ASSERT_TRUE(a.report.Result);
  ResultGrids shown = StartUpGrids();
  RenderGrids(*a.report.Result, shown);
  EXPECT_EQ(shown, a.grids);
  EXPECT_EQ(a.report.Result->Counts.RetailLots, a.model.Arrays.NRetailLots);
  // This overwrites the second run's file on disk, but both earlier texts are already in memory.
  // Another seed must change the file, or the equality above would say nothing about the seed.
  const RunOutcome other = RunOnce(fields, 2025u, two.Path());
  EXPECT_NE(other.lotFile, a.lotFile);
}

// Threads that cannot start (a process limit) where a run sizes its arrays,
// makes its displays beside the lot file and formats the lot file: the run
// goes on with the threads it has and gives the same displays and bytes.
class RunModelWithThreadsRefused : public ::testing::TestWithParam<int> {};
TEST_P(RunModelWithThreadsRefused, GivesTheDisplaysAndLotFileOfAnUnhinderedRun) {
  const Fields fields = testing_support::RealisticScenario(3000);
  ScratchFolder one, two;
  // The reference run has to come before thread starts are refused.
  const RunOutcome all = RunOnce(fields, 2024u, one.Path());
  RefuseThreadStartsAfter(GetParam());
  const RunOutcome some = RunOnce(fields, 2024u, two.Path());
  // Lifted before the first ASSERT, which would leave the function on failure and carry the
  // refusal into later tests.
  RefuseThreadStartsAfter(-1);
  ASSERT_FALSE(some.report.Refused()) << ProblemsText(some.report.Problems);
  EXPECT_EQ(some.report.LotFileError, "");
  EXPECT_EQ(some.grids, all.grids);
  // A plain comparison keeps a failure short; EXPECT_EQ would print the contents of both files.
  EXPECT_TRUE(some.lotFile == all.lotFile) << "the lot file differs with " << GetParam() << " starts allowed";
}
// 0 refuses the very first start; the larger values let some starts succeed before one fails.
INSTANTIATE_TEST_SUITE_P(StartsAllowed, RunModelWithThreadsRefused, ::testing::Values(0, 2, 3, 5));

TEST(RunModel, StagesComeInTheDriversOrder) {
  const Fields fields = testing_support::RealisticScenario(1000);
  ScratchFolder folder;
  RandomSource rng(5u);
  ModelState model;
  ResultGrids grids = StartUpGrids();
  std::vector<std::string> events;
  RunHooks hooks;
  // A stage may report many times, and repeats in a row are folded into one event. A stage that
  // came back after another event would be listed again and break the comparison.
  hooks.Progress = [&](std::string_view stageName, double) {
    if (events.empty() || events.back() != stageName) events.emplace_back(stageName);
  };
  // The hooks look at the disk and the grids at the moment they are called, which turns a step
  // done too early or too late into an event that the list below can catch.
  hooks.AfterLotFile = [&] {
    events.push_back(std::filesystem::exists(folder.Path() / "lots.csv") ? "beep after the file" : "beep, no file");
    events.push_back(grids.flxCalibration.Text(1, 2).empty() ? "calibration still empty" : "calibration too early");
  };
  std::optional<CurvePoints> curve;
  hooks.RetailGraph = [&](const std::optional<CurvePoints>& c) {
    // Copied, because the reference belongs to the call and the curve is compared after the run.
    curve = c;
    events.push_back(grids.lblLogSSR.empty() ? "graph before calibration" : "graph after calibration");
    events.push_back(grids.flxOutputStats.Text(1, 1).empty() ? "tables still empty" : "tables too early");
  };
  const RunReport report = RunModel(fields, {folder.Path(), std::nullopt}, rng, model, grids, hooks);
  ASSERT_FALSE(report.Refused());
  const std::vector<std::string> expected{std::string(stage::kPreparing),
                                          std::string(stage::kContamination),
                                          std::string(stage::kSchedules),
                                          std::string(stage::kLots),
                                          std::string(stage::kPostProcess),
                                          std::string(stage::kRetailSample),
                                          std::string(stage::kLotFile),
                                          "beep after the file",
                                          "calibration still empty",
                                          std::string(stage::kCalibration),
                                          std::string(stage::kGraph),
                                          "graph after calibration",
                                          "tables still empty",
                                          std::string(stage::kOutputTables),
                                          std::string(stage::kDone)};
  EXPECT_EQ(events, expected);
  ASSERT_TRUE(curve.has_value());
  // The curve handed over during the run must equal the one computed from the finished model. The
  // line after it keeps two empty curves from passing.
  EXPECT_EQ(*curve, *GraphCurve(model, GraphChoice::LMRetail));
  EXPECT_FALSE(curve->X.empty());
}

// The bar climbs from 0 to 1 and never back, whether or not a lot file is
// written; with one, the file has most of the bar, as it has most of the time.
TEST(RunModel, ProgressClimbsFromZeroToOne) {
  for (const bool withFile : {true, false}) {
    SCOPED_TRACE(withFile ? "with a lot file" : "without a lot file");
    Fields fields = testing_support::RealisticScenario(2000);
    // An empty name is the way to ask for no lot file.
    if (!withFile) fields.SetText("txtOutputFile", "");
    ScratchFolder folder;
    RandomSource rng(9u);
    ModelState model;
    ResultGrids grids = StartUpGrids();
    std::vector<std::pair<std::string, double>> reports;
    RunHooks hooks;
    // The name arrives as a view, so each report keeps its own string.
    hooks.Progress = [&](std::string_view stageName, double done) { reports.emplace_back(stageName, done); };
    ASSERT_FALSE(RunModel(fields, {folder.Path(), std::nullopt}, rng, model, grids, hooks).Refused());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().second, 0.0);
    EXPECT_EQ(reports.back(), std::make_pair(std::string(stage::kDone), 1.0));
    // Starting reversed lets the first lot file report set both ends. With no such report the
    // width is 0 - 1 = -1, which fails the check with a file and passes the one without.
    double fileFrom = 1, fileTo = 0;
    for (size_t i = 0; i < reports.size(); ++i) {
      // Equal neighbours are allowed, so only a step back fails.
      if (i > 0) {
        EXPECT_GE(reports[i].second, reports[i - 1].second) << reports[i].first;
      }
      if (reports[i].first == stage::kLotFile) {
        fileFrom = std::min(fileFrom, reports[i].second);
        fileTo = std::max(fileTo, reports[i].second);
      }
    }
    if (withFile) {
      EXPECT_GT(fileTo - fileFrom, 0.5);
    } else {
      EXPECT_LT(fileTo - fileFrom, 0.05);
    }
  }
}

// control is the field that gets the text; namedControl is the one the problem must point to. They
// differ when the sum of the shares is at fault, since the Large field carries that problem.
struct RefusalCase {
  const char* control;
  const char* text;
  const char* namedControl;
};

class RefusedRun : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedRun, ChangesNothingAndNamesTheField) {
  const RefusalCase& c = GetParam();
  ScratchFolder folder;
  const Fields good = testing_support::RealisticScenario(1000);
  RandomSource rng(3u);
  ModelState model;
  ResultGrids grids = StartUpGrids();
  // A good run first fills the model and the grids, so that a refused run has something to spoil;
  // on fresh objects a partial overwrite could go unseen.
  ASSERT_FALSE(RunModel(good, {folder.Path(), std::nullopt}, rng, model, grids).Refused());
  // The good run's file has to go, or the check for an empty folder at the end would fail.
  std::filesystem::remove(folder.Path() / "lots.csv");
  const ModelState modelBefore = model;
  const ResultGrids gridsBefore = grids;

  Fields bad = good;
  bad.SetText(c.control, c.text);
  const RunReport report = RunModel(bad, {folder.Path(), std::nullopt}, rng, model, grids);
  ASSERT_TRUE(report.Refused());
  EXPECT_FALSE(report.Result) << "a refused run gives no result";
  bool named = false;
  // Other problems may stand beside it; one that names the expected field is enough.
  for (const Problem& p : report.Problems) named = named || p.Control == c.namedControl;
  EXPECT_TRUE(named) << ProblemsText(report.Problems);
  EXPECT_TRUE(model.Params == modelBefore.Params);
  EXPECT_EQ(model.Arrays.RetailLM, modelBefore.Arrays.RetailLM);
  EXPECT_EQ(grids, gridsBefore);
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "no lot file written";
}

// The cases reach the refusal in different ways: shares that add up to more than 1, a relative and
// an absolute path where a plain name is expected, and too few lots.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedRun,
                         testing::Values(RefusalCase{"txtFractionSmall", "0.5", "txtFractionLarge"},
                                         RefusalCase{"txtOutputFile", "../lots.csv", "txtOutputFile"},
                                         RefusalCase{"txtOutputFile", "/tmp/lots.csv", "txtOutputFile"},
                                         RefusalCase{"txtNLots", "50", "txtNLots"}));

TEST(RunModel, BothFieldsAreNamedWhenTheSharesAddUpToMoreThanOne) {
  Fields f = testing_support::RealisticScenario(1000);
  f.SetText("txtFractionSmall", "0.5");
  ScratchFolder folder;
  RandomSource rng(3u);
  ModelState model;
  ResultGrids grids = StartUpGrids();
  const RunReport report = RunModel(f, {folder.Path(), std::nullopt}, rng, model, grids);
  // The text is read from element 0, so the count must hold first.
  ASSERT_EQ(report.Problems.size(), 1u) << ProblemsText(report.Problems);
  const std::string text = report.Problems[0].ShownText();
  EXPECT_NE(text.find(CaptionOf("txtFractionLarge")), std::string::npos) << text;
  EXPECT_NE(text.find(CaptionOf("txtFractionSmall")), std::string::npos) << text;
}

TEST(RunModel, AnOverridePathIsUsedAsGivenWhateverTheName) {
  Fields f = testing_support::RealisticScenario(200);
  f.SetText("txtOutputFile", "../elsewhere.csv");
  ScratchFolder folder;
  const auto path = folder.Path() / "given.csv";
  RandomSource rng(3u);
  ModelState model;
  ResultGrids grids = StartUpGrids();
  // Neither the field nor the folder would serve here: a name that starts with "../" is refused
  // when there is no override, and the folder is not meant to exist. The given path takes the
  // place of both.
  const RunReport report = RunModel(f, {"/nonexistent", path}, rng, model, grids);
  ASSERT_FALSE(report.Refused()) << ProblemsText(report.Problems);
  EXPECT_EQ(report.LotFileError, "");
  EXPECT_EQ(report.LotFile, path);
  EXPECT_EQ(ReadWholeFile(path).substr(0, 13), "\"Plant Size\",");
}

TEST(RunModel, AnEmptyNameWritesNoFileAndTheRunGoesOn) {
  Fields f = testing_support::RealisticScenario(500);
  f.SetText("txtOutputFile", "");
  ScratchFolder folder;
  RandomSource rng(3u);
  ModelState model;
  ResultGrids grids = StartUpGrids();
  const RunReport report = RunModel(f, {folder.Path(), std::nullopt}, rng, model, grids);
  ASSERT_FALSE(report.Refused());
  EXPECT_EQ(report.LotFileError, "");
  // Writing no file is not an error, so LotFileError stays empty and LotFile holds no value.
  EXPECT_EQ(report.LotFile, std::nullopt);
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  ExpectEveryDisplayFilled(grids, 500);
}

// A folder that does not exist is refused before the run; a disk that fills
// part way is only found while writing, and the run's displays still appear.
TEST(RunModel, ALotFileThatCannotBeWrittenIsReportedAndEveryDisplayStillAppears) {
  const Fields f = testing_support::RealisticScenario(500);
  ScratchFolder folder;
  RandomSource rng(3u);
  ModelState model;
  ResultGrids grids = StartUpGrids();
  bool beeped = false;
  RunHooks hooks;
  hooks.AfterLotFile = [&] { beeped = true; };
  RunReport report;
  {
    // The limit object lives only in this block, and report is declared outside to outlive it.
    // 4096 bytes is less than the file of 500 lots needs, so the write fails part way.
    testing_support::FileSizeLimit limit(4096);
    report = RunModel(f, {folder.Path(), std::nullopt}, rng, model, grids, hooks);
  }
  ASSERT_FALSE(report.Refused());
  EXPECT_NE(report.LotFileError.find((folder.Path() / "lots.csv").string()), std::string::npos) << report.LotFileError;
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "lots.csv")) << "no half-written lot file";
  // The hook is called after a failed write too, so a caller must not take it as proof of a file.
  EXPECT_TRUE(beeped);
  ExpectEveryDisplayFilled(grids, 500);
}

TEST(RunModel, TheLogSSRComparesWithTheTargetsOnScreen) {
  const Fields f = testing_support::RealisticScenario(1000);
  ScratchFolder folder;
  ResultGrids deli = StartUpGrids();
  ResultGrids frank = StartUpGrids();
  // The product is chosen on the grids before the run, since RunModel compares with the targets it
  // finds there.
  SelectCalibrationProduct(frank, CalibrationProduct::Frankfurters);
  // Two sources with one seed; a shared one would carry on its sequence and give the second run
  // other draws.
  RandomSource rngA(8u), rngB(8u);
  ModelState a, b;
  ASSERT_FALSE(RunModel(f, {folder.Path(), std::nullopt}, rngA, a, deli).Refused());
  ASSERT_FALSE(RunModel(f, {folder.Path(), std::nullopt}, rngB, b, frank).Refused());
  // Column 2 holds the run's values and must match. Column 1 holds the targets, which follow the
  // chosen product, and so the score must differ.
  EXPECT_EQ(deli.flxCalibration.Text(1, 2), frank.flxCalibration.Text(1, 2)) << "same run";
  EXPECT_EQ(frank.flxCalibration.Text(1, 1), "1.1E-05");
  EXPECT_NE(deli.lblLogSSR, frank.lblLogSSR);
}

}  // namespace
}  // namespace torv
