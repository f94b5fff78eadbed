#pragma once
// The lot output file: a header record and one comma-separated record per lot
// of every plant size, 24 columns, written in one pass straight from the run's
// arrays.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run_arrays.h"
#include "inputs/run_problem.h"

namespace torv {

constexpr int kLotFileColumns = 24;

// Where the lot file goes. The window joins the name in txtOutputFile to the
// folder that holds its executable; the headless runner to the current folder,
// or it names the file outright (--lot-file), which is then used as given.
struct LotFilePlacement {
  std::filesystem::path Folder;
  std::optional<std::filesystem::path> Override;
  // The scenario file being run, when there is one: the lot file must not
  // replace it.
  std::filesystem::path Scenario = {};
};

// The file a run writes: the override when there is one; otherwise the folder
// joined with the name by the platform's separator; nothing for an empty name.
std::optional<std::filesystem::path> LotFilePath(std::string_view fileName, const LotFilePlacement& placement);

// A name from txtOutputFile stays inside its folder: a name that is absolute
// (begins with a separator or a drive) or climbs out of the folder through
// ".." parts is refused, naming the field. "/" and "\" both count as
// separators, since scenario files travel between platforms.
std::vector<Problem> CheckOutputFileName(std::string_view name);

// Writes the header and 3 x NLots records to path, replacing any file there
// whole: a failure part way leaves the old file as it was. Returns the empty text on success, or a message naming the
// file and what failed. `recordsDone` (optional) hears the share of the records written, on the calling thread. The
// records are formatted on `threads` threads (0: every core) while the calling thread writes them; the bytes are the
// same whatever the number.
std::string WriteLotOutputFile(const RunArrays& a, const std::filesystem::path& path,
                               const std::function<void(double)>& recordsDone = {}, int threads = 0);

}  // namespace torv
