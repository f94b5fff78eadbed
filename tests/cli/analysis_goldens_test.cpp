// Golden analysis outputs: replicate and compare on small scenarios with a
// fixed base seed, in both random-number schemes, must print the JSON
// recorded in tests/cli/golden/analysis/ byte for byte (TORV_UPDATE_GOLDEN=1
// records it again). The values, their precision, the statistics' order and
// the field names all show here.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/golden_file.h"
#include "tests/support/runner_process.h"
#include "tests/support/scratch_folder.h"

namespace torv {
namespace {

using testing_support::ExpectGolden;
using testing_support::kGolden;
using testing_support::Outcome;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

const std::string kAnalysisGolden = kGolden + "analysis/";

struct AnalysisCase {
  const char* Name;     // the golden file is analysis/<Name>.json
  const char* Command;  // run in a folder holding base.dat and more_tests.dat
};

class AnalysisGolden : public testing_support::RunnerInFolder, public ::testing::WithParamInterface<AnalysisCase> {};

// The scenarios are copied beside the run and named relative to it, so no
// path of this machine reaches the output.
TEST_P(AnalysisGolden, JsonIsByteIdenticalToTheRecordedOne) {
  for (const char* scenario : {"base.dat", "more_tests.dat"})
    WriteWholeFile(folder_.File(scenario), ReadWholeFile(kAnalysisGolden + scenario));
  const Outcome r = Run(std::string(GetParam().Command) + " --threads 2 --json -");
  ASSERT_EQ(r.Status, 0) << r.Err;
  ExpectGolden(kAnalysisGolden + GetParam().Name + ".json", r.Out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnalysisGolden,
    ::testing::Values(
        AnalysisCase{"replicate_sequential_seed11", "replicate base.dat --replications 4 --seed 11 --draws sequential"},
        AnalysisCase{"replicate_keyed_seed11", "replicate base.dat --replications 4 --seed 11 --draws keyed"},
        AnalysisCase{"compare_sequential_seed11",
                     "compare base.dat more_tests.dat --replications 4 --seed 11 --draws sequential"},
        AnalysisCase{"compare_keyed_seed11",
                     "compare base.dat more_tests.dat --replications 4 --seed 11 --draws keyed"}),
    [](const ::testing::TestParamInfo<AnalysisCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace torv
