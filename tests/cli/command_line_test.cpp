// torv-run's one command line: a command is named by the first argument only;
// elsewhere its name is what the argument there is (a scenario, an option's
// value, an argument the command does not take).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/runner_process.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

using testing_support::kExample;
using testing_support::Outcome;
using testing_support::Quoted;
using testing_support::RunIn;
using testing_support::RunnerBuilt;
using testing_support::ScratchFolder;

struct PlaceCase {
  const char* Name;
  const char* Args;  // EXAMPLE stands for the example scenario
  int Status;
  const char* Says;  // on standard error
};

class CommandName : public ::testing::TestWithParam<PlaceCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(RunnerBuilt()); }
  ScratchFolder scratch_;
};

TEST_P(CommandName, CountsOnlyAsTheFirstArgument) {
  std::string args = GetParam().Args;
  const std::string marker = "EXAMPLE";
  if (const size_t at = args.find(marker); at != std::string::npos) args.replace(at, marker.size(), Quoted(kExample));
  const Outcome r = RunIn(scratch_.Path(), args);
  EXPECT_EQ(r.Status, GetParam().Status) << r.Err;
  EXPECT_NE(r.Err.find(std::string("torv-run: ") + GetParam().Says), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandName,
    ::testing::Values(PlaceCase{"AfterTheScenario", "EXAMPLE replicate", 2,
                                "only one scenario file may be given; \"replicate\" is a second."},
                      PlaceCase{"AsTheSingleRunsSeed", "--seed gather EXAMPLE", 2,
                                "--seed must be a whole number from 0 to 4294967295; it is \"gather\"."},
                      PlaceCase{"AsACommandsScenario", "compare calibrate --replications 2", 2, "B.dat is required."},
                      PlaceCase{"AfterACommand", "replicate EXAMPLE --replications 2 sensitivity", 2,
                                "The following argument was not expected: sensitivity."},
                      PlaceCase{"InAnotherCase", "Gather --json -", 1, "Cannot open the scenario file \"Gather\""}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace torv
