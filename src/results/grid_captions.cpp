/*
 * Puts the fixed text into the four result grids and builds the grids the window starts with. One
 * template writes the headings along row 0 and the labels down column 0 from row 1, so a caption's
 * place in its array decides its cell.
 */
#include "results/grid_captions.h"

#include <array>
#include <string_view>

namespace torv {
namespace {

// The array sizes are deduced, so a caption added to an array is written without changing a count
// here.
template <size_t NHeadings, size_t NLabels>
void WriteCaptions(TextGrid& grid, const std::array<std::string_view, NHeadings>& headings,
                   const std::array<std::string_view, NLabels>& labels, int firstHeadingColumn) {
  for (size_t c = 0; c < NHeadings; ++c)
    grid.SetText(0, firstHeadingColumn + static_cast<int>(c), std::string(headings[c]));
  for (size_t r = 0; r < NLabels; ++r) grid.SetText(static_cast<int>(r) + 1, 0, std::string(labels[r]));
}

constexpr std::array<std::string_view, 4> kCalibrationHeadings{"Percentile", "FDA", "Retail", "PP Large"};
constexpr std::array<std::string_view, 9> kCalibrationLabels{"80th",   "85th",   "90th",    "95th", "99th",
                                                             "99.5th", "99.9th", "99.99th", "max"};
// "Selected" has index 4 and offset 0, so it lands in kSelectedColumn.
constexpr std::array<std::string_view, 5> kOutputStatsHeadings{"Statistic", "Large", "Small", "Very Small", "Selected"};
// Must keep the order of OutputStatsRow: "Q90 (cfu/gm)" has index 7 and so lands in row 8,
// kQ90Row.
constexpr std::array<std::string_view, 12> kOutputStatsLabels{
    "No. Lots Produced", "No. Lots Selected",   "No. Lots to Retail", "No. Lots Tested",
    "    by Routine",    "    by FCS Positive", "No. Lots Failed",    "Q90 (cfu/gm)",
    "Q95 (cfu/gm)",      "Q99 (cfu/gm)",        "No. FCS tests",      "No. FCS tests failed"};
// Cell (0, 0) of the contingency grids stays empty.
constexpr std::array<std::string_view, 3> kContingencyHeadings{"Lot pos", "Lot neg", "Lot not tested"};
// Same order as the codes 1, 2 and 3 that FCSStatus returns.
constexpr std::array<std::string_view, 3> kContingencyLabels{"FCS pos", "FCS neg", "FCS not tested"};

}  // namespace

void WriteGridCaptions(ResultGrids& grids) {
  WriteCaptions(grids.flxCalibration, kCalibrationHeadings, kCalibrationLabels, 0);
  WriteCaptions(grids.flxOutputStats, kOutputStatsHeadings, kOutputStatsLabels, 0);
  // Starting at column 1 leaves the corner cell alone.
  WriteCaptions(grids.flxContingency, kContingencyHeadings, kContingencyLabels, 1);
  WriteCaptions(grids.flxContingencyLag, kContingencyHeadings, kContingencyLabels, 1);
}

}  // namespace torv

#include "results/calibration.h"

namespace torv {

ResultGrids StartUpGrids() {
  ResultGrids grids;
  WriteGridCaptions(grids);
  SelectCalibrationProduct(grids, CalibrationProduct::DeliMeats);
  return grids;
}

}  // namespace torv
