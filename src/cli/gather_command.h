#pragma once
// torv-run gather PART.json... [--json PATH|-] [--csv PATH]: joins the parts
// that `replicate`, `compare` or `sensitivity` wrote with --shard K/N into
// exactly what the command writes when run whole on one machine.
#include <string_view>

namespace torv::cli {

bool IsGatherCommand(std::string_view firstArgument);

// 0 on success, 1 when a part cannot be read, is not a part, or the parts do
// not make up one whole analysis (each reason printed, naming the file), or an
// output cannot be written; 2 on wrong usage.
int RunGatherCommand(int argc, const char* const* argv);

}  // namespace torv::cli
