// torv-run SCENARIO.dat --report PATH.pdf: the run's report as a PDF beside
// its usual output, which the report leaves unchanged; the same bytes on a
// second run of the same seed; and a report path refused before the run like
// every other output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/runner_process.h"

namespace torv {
namespace {

using testing_support::Outcome;

class ReportOption : public testing_support::RunnerInFolder {
 protected:
  void SetUp() override {
    RunnerInFolder::SetUp();
    ExampleWith("a.dat", {{"txtNLots", "300"}, {"txtOutputFile", ""}});
    std::filesystem::create_directory(folder_.File("dir"));
  }
};

TEST_F(ReportOption, WritesTheSamePdfEachTimeAndLeavesTheOtherOutputsAlone) {
  const Outcome plain = Run("a.dat --seed 5 --json plain.json");
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  const Outcome first = Run("a.dat --seed 5 --json first.json --report r1.pdf");
  ASSERT_EQ(first.Status, 0) << first.Err;
  EXPECT_EQ(first.Out, plain.Out);
  EXPECT_EQ(Read("first.json"), Read("plain.json"));
  const std::string pdf = Read("r1.pdf");
  EXPECT_TRUE(pdf.starts_with("%PDF-")) << pdf.substr(0, 16);
  EXPECT_TRUE(pdf.ends_with("%%EOF\n"));
  // The result tables, the graph and the inputs take three pages.
  const size_t pages = pdf.find("/Type /Pages");
  ASSERT_NE(pages, std::string::npos);
  EXPECT_EQ(pdf.substr(pdf.find("/Count ", pages), 9), "/Count 3\n") << pdf.substr(pages, 80);
  const Outcome again = Run("a.dat --seed 5 --report r2.pdf");
  ASSERT_EQ(again.Status, 0) << again.Err;
  EXPECT_EQ(Read("r2.pdf"), pdf);
  const Outcome other = Run("a.dat --seed 6 --report r3.pdf");
  ASSERT_EQ(other.Status, 0) << other.Err;
  EXPECT_NE(Read("r3.pdf"), pdf) << "another seed, other results";
}

struct BadReport {
  const char* Name;
  const char* Args;
  const char* Says;
  int Status = 1;  // 2 for wrong usage
};

class RefusedReport : public ReportOption, public ::testing::WithParamInterface<BadReport> {};

// Exit 1 (2 for wrong usage) with the reason; nothing printed, nothing written, no temporary file.
TEST_P(RefusedReport, BeforeTheRun) {
  const auto before = folder_.Names();
  const std::string scenario = Read("a.dat");
  const Outcome r = Run(GetParam().Args);
  EXPECT_EQ(r.Status, GetParam().Status) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Says), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "");
  std::vector<std::string> after = folder_.Names();
  std::erase_if(after, [](const std::string& n) { return n == "stdout.txt" || n == "stderr.txt"; });
  EXPECT_EQ(after, before);
  EXPECT_EQ(Read("a.dat"), scenario);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedReport,
    ::testing::Values(
        BadReport{"IsTheScenario", "a.dat --seed 1 --report ./a.dat",
                  "The report \"./a.dat\" (--report) is the scenario file \"a.dat\" being run"},
        BadReport{"IsTheJson", "a.dat --seed 1 --json r.pdf --report r.pdf", "(--report) is the same file as"},
        BadReport{"InAMissingFolder", "a.dat --seed 1 --report missing/r.pdf",
                  "The report \"missing/r.pdf\" (--report) cannot be written: its folder"},
        BadReport{"IsAFolder", "a.dat --seed 1 --report dir", "(--report) cannot be written: it is a folder."},
        BadReport{"GivenTwice", "a.dat --seed 1 --report a.pdf --report b.pdf", "--report is given twice.", 2},
        BadReport{"Empty", "a.dat --seed 1 --report ''", "--report needs a file name.", 2},
        BadReport{"WithoutAValue", "a.dat --seed 1 --report", "--report needs a value.", 2}),
    [](const ::testing::TestParamInfo<BadReport>& info) { return std::string(info.param.Name); });

// Each analysis writes its tables under its settings; the same seeds give
// the same bytes.
TEST_F(ReportOption, EachAnalysisWritesItsReport) {
  ExampleWith("b.dat", {{"txtNLots", "300"}, {"txtOutputFile", ""}, {"txtGrowth", "0.2"}});
  const struct {
    const char* Args;
    const char* Title;
  } cases[] = {
      {"replicate a.dat --replications 3 --seed 2", "/Title (Torv replicate report)"},
      {"compare a.dat b.dat --replications 3 --seed 2", "/Title (Torv compare report)"},
      {"calibrate a.dat --param txtGrowth=0:0.5 --replications 2 --seed 2 --max-evals 3 --out fit.dat",
       "/Title (Torv calibrate report)"},
      {"sensitivity a.dat --param txtGrowth=0:0.5 --output 'Log SSR' --replications 2 --seed 2",
       "/Title (Torv sensitivity report)"},
  };
  for (const auto& c : cases) {
    const Outcome first = Run(std::string(c.Args) + " --report r1.pdf");
    ASSERT_EQ(first.Status, 0) << c.Args << "\n" << first.Err;
    const Outcome second = Run(std::string(c.Args) + " --report r2.pdf");
    ASSERT_EQ(second.Status, 0) << c.Args << "\n" << second.Err;
    const std::string pdf = Read("r1.pdf");
    EXPECT_TRUE(pdf.starts_with("%PDF-")) << c.Args;
    EXPECT_NE(pdf.find(c.Title), std::string::npos) << c.Args;
    EXPECT_EQ(Read("r2.pdf"), pdf) << c.Args;
  }
}

TEST_F(ReportOption, AnAnalysisRefusesAReportOntoItsScenarioOrFromAShard) {
  const struct {
    const char* Args;
    const char* Says;
    int Status;
  } cases[] = {
      {"replicate a.dat --replications 2 --seed 1 --report a.dat", "(--report) is the scenario file \"a.dat\"", 1},
      {"compare a.dat a.dat --replications 2 --seed 1 --report dir", "(--report) cannot be written: it is a folder.",
       1},
      {"sensitivity a.dat --param txtGrowth=0:0.5 --output 'Log SSR' --replications 2 --seed 1 --report ./a.dat",
       "(--report) is the scenario file", 1},
      {"replicate a.dat --replications 2 --seed 1 --shard 0/2 --json p.json --report r.pdf",
       "--report is written from the whole analysis, not by a shard", 2},
  };
  const std::string scenario = Read("a.dat");
  for (const auto& c : cases) {
    const Outcome r = Run(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args << "\n" << r.Err;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_FALSE(Exists("r.pdf"));
    EXPECT_FALSE(Exists("p.json"));
  }
  EXPECT_EQ(Read("a.dat"), scenario);
}

}  // namespace
}  // namespace torv
