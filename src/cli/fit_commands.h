#pragma once
// The runner's calibration and sensitivity commands:
//   torv-run calibrate SCENARIO.dat --param CONTROL=LO:HI ... --replications R --out FITTED.dat
//            [--max-evals N] [--tolerance X] [--max-seconds S] [--threads T] [--seed BASE] [--json PATH|-] [--csv PATH]
//   torv-run sensitivity SCENARIO.dat --param CONTROL=LO:HI ... --output NAME --replications R
//            [--threads T] [--seed BASE] [--json PATH|-] [--csv PATH] [--shard K/N]
#include <string_view>

namespace torv::cli {

bool IsFitCommand(std::string_view firstArgument);

// 0 on success, 1 when a scenario cannot be read or is refused or an output
// cannot be written, 2 on wrong usage.
int RunFitCommand(int argc, const char* const* argv);

}  // namespace torv::cli
