/*
 * Tells where a run produced inf or nan and which inputs probably led there. NonFiniteResults
 * scans the texts of four result grids, the per-lot columns of the plants and the log SSR label,
 * and returns an empty string when nothing turns up. Starts then narrows the lot values to those
 * whose own sources are finite, guided by the LotValues table, which ties each column to its
 * sources, a phrase on how it is computed and the controls behind it. The model is only read;
 * parameter lookups work on a copy.
 */
#include "results/finite_results.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "inputs/control_catalogue.h"
#include "support/number_text.h"
#include "engine/parameter_set.h"
#include "results/scientific_format.h"

namespace torv {
namespace {

using Column = std::vector<double> PlantLots::*;

// A per-lot value, the values of the same lot it is computed from, and the
// inputs behind it. In the order the model computes them, so the sources of a
// value come before it.
struct LotValue {
  // Printed in the messages and also the key that From entries are matched against, so the two
  // spellings must agree exactly.
  const char* Name;  // as the lot file's header has it
  Column Values;
  // A name here that matches no entry is passed over without notice, and the value could then be
  // reported as a start although that source is not finite.
  std::vector<const char*> From;  // names of earlier lot values
  const char* How;
  std::vector<std::string> (*Inputs)(const ParameterSet& p, int size);  // the controls behind it
};

std::vector<std::string> Names(const ParameterSet& p, std::initializer_list<const void*> values) {
  std::vector<std::string> names;
  for (const void* v : values) names.push_back(NameOf(p, v));
  return names;
}

const std::vector<LotValue>& LotValues() {
  // Built once, on the first call. The order of the entries is also the order in which columns and
  // starts are reported.
  static const std::vector<LotValue> values{
      {"FCSArea",
       &PlantLots::FCSArea,
       {},
       "the FCS area is drawn between the Large plant's bounds and scaled by the plant's mean lot mass over the "
       "Large plant's",
       [](const ParameterSet& p, int s) {
         std::vector<std::string> in = Names(p, {&p.FCSAreaLargeMin, &p.FCSAreaLargeMax, &p.LotMassMean[Large]});
         // The Large plant's mean is already in the list; the other sizes add their own, which
         // scales the area too.
         if (s != Large) in.push_back(NameOf(p, &p.LotMassMean[s]));
         return in;
       }},
      {"CEAdded",
       &PlantLots::CEAdded,
       {},
       "the Lspp an event adds is 10 raised to a normal draw",
       [](const ParameterSet& p, int) {
         return Names(p, {&p.CEAddMean, &p.CEAddStdDev});
       }},
      {"TC",
       &PlantLots::TC,
       {},
       "the transfer coefficient is 10 raised to a normal draw",
       [](const ParameterSet& p, int) {
         return Names(p, {&p.TCMean, &p.TCStdDev});
       }},
      {"FCSLsspAtEndLot",
       &PlantLots::FCSLsspAtEndLot,
       {"CEAdded", "TC"},
       "the Lspp on the surfaces adds up the events and keeps what transfer and cleaning leave",
       [](const ParameterSet& p, int) {
         return Names(p, {&p.CEAddMean, &p.CEAddStdDev, &p.WipeEff, &p.SSOPEff, &p.EnhanceEff});
       }},
      {"FCSSwabArea",
       &PlantLots::FCSSwabArea,
       {},
       "the swabbed area is drawn between its bounds",
       [](const ParameterSet& p, int) {
         return Names(p, {&p.FCSSwabMin, &p.FCSSwabMax});
       }},
      {"LotMassSampled",
       &PlantLots::LotMassSampled,
       {},
       "the sampled mass is drawn between its bounds",
       [](const ParameterSet& p, int) {
         return Names(p, {&p.RTESampledMin, &p.RTESampledMax});
       }},
      {"Lspp",
       &PlantLots::Lspp,
       {"FCSArea", "FCSLsspAtEndLot", "TC"},
       "a lot's Lspp multiplies the FCS area, the Lspp on the surfaces and the transfer coefficient",
       [](const ParameterSet& p, int) {
         // A product can overflow though its sources are all finite, as 1e200 times 1e150 does, so
         // the controls named here are ones that set the size of those sources.
         return Names(p, {&p.FCSAreaLargeMax, &p.CEAddMean, &p.CEAddStdDev});
       }},
      {"LM",
       &PlantLots::LM,
       {"Lspp"},
       "a lot's LM is its Lspp times the LM:Lspp ratio",
       [](const ParameterSet& p, int) {
         // The ratio has no entry of its own in this table, so a ratio that is not finite comes to
         // light here, as LM.
         return Names(p, {&p.RatioMean, &p.RatioStdDev});
       }},
      {"PPReduct",
       &PlantLots::PPReduct,
       {},
       "the post-processing reduction is drawn between its bounds",
       [](const ParameterSet& p, int s) {
         return Names(p, {&p.PPMinReduct[s], &p.PPMaxReduct[s]});
       }},
      {"LM PP",
       &PlantLots::LMPP,
       {"LM", "PPReduct"},
       "LM after post-processing is LM times what the reduction leaves",
       [](const ParameterSet& p, int s) {
         return Names(p, {&p.PPMinReduct[s], &p.PPMaxReduct[s]});
       }},
      {"GIPEffic",
       &PlantLots::GIPEffic,
       {},
       "the packaging efficiency is drawn between its bounds",
       [](const ParameterSet& p, int) {
         return Names(p, {&p.GIPEfficMin, &p.GIPEfficMax});
       }},
      {"LMRetail",
       &PlantLots::LMRetail,
       {"LM PP", "GIPEffic"},
       "LM at retail is 10 raised to the growth factor plus the logarithm of what packaging leaves, times LM after "
       "post-processing",
       [](const ParameterSet& p, int) {
         return Names(p, {&p.GrowthFactor, &p.GIPEfficMin, &p.GIPEfficMax});
       }},
  };
  return values;
}

// Lots 1..NLots of one column whose value is not finite: how many, and the first.
struct Count {
  int64_t Lots = 0;
  int32_t First = 0;
};

Count NotFinite(const std::vector<double>& values, int32_t nLots) {
  Count c;
  // Lots count from 1, so slot 0 is passed over, and a column shorter than nLots ends the count
  // early instead of being read past its end.
  for (int32_t j = 1; j <= nLots && static_cast<size_t>(j) < values.size(); ++j) {
    if (std::isfinite(values[j])) continue;
    if (c.Lots++ == 0) c.First = j;
  }
  return c;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

// The grid's cells that are not finite, as "Retail at 80th to max".
std::string GridCells(const TextGrid& grid) {
  std::vector<std::string> columns;
  for (int c = 1; c < grid.Cols(); ++c) {
    std::vector<int> rows;
    for (int r = 1; r < grid.Rows(); ++r)
      if (IsNonFiniteText(grid.Text(r, c))) rows.push_back(r);
    if (rows.empty()) continue;
    // The rows ascend without repeats, so the span equals the count only when none is missing:
    // rows 2, 3, 4 give 4 - 2 + 1 = 3 and form a range, while rows 2, 3, 5 give 4 against a count
    // of 3 and are listed singly.
    const bool run = rows.size() >= 3 && rows.back() - rows.front() + 1 == static_cast<int>(rows.size());
    std::vector<std::string> labels;
    if (run) {
      labels.push_back(grid.Text(rows.front(), 0) + " to " + grid.Text(rows.back(), 0));
    } else {
      for (int r : rows) labels.push_back(grid.Text(r, 0));
    }
    columns.push_back(grid.Text(0, c) + " at " + Listed(labels));
  }
  return Listed(columns);
}

// An input's value, when it is a real number.
std::optional<double> InputValue(const std::string& control, ParameterSet& p) {
  // A control that is unknown or bound to another kind of value gives none, and InputText then
  // shows it without a number.
  for (const FieldBinding& b : BindFields(p))
    if (b.Control == control && b.Real) return *b.Real;
  return std::nullopt;
}

// Values this far from 1 overflow or underflow as soon as they are raised,
// multiplied or divided: the likely cause when one turns up.
bool Extreme(double v) { return v != 0 && !(std::fabs(v) < 1e100 && std::fabs(v) > 1e-100); }

std::string InputText(const std::string& control, ParameterSet& p) {
  const std::string caption = CaptionOf(control);
  std::string out = (caption.empty() ? std::string() : "\"" + caption + "\" ") + "(" + control + ")";
  if (const std::optional<double> v = InputValue(control, p)) out += " = " + FormatGeneral15(*v);
  return out;
}

std::string Plants(const std::vector<int>& sizes) {
  std::vector<std::string> names;
  for (int s : sizes) names.emplace_back(PlantSizeName(s));
  return "the " + Listed(names) + (sizes.size() == 1 ? " plant" : " plants");
}

// Where the values that are not finite start: the lot values that are not
// finite while every lot value they are computed from is, with the inputs
// behind them.
std::vector<std::string> Starts(const ModelState& model) {
  // A copy, because the model is const and the lookups take a modifiable set. Control names are
  // found by address, so names and values must both be looked up in this same copy.
  ParameterSet params = model.Params;
  std::vector<std::string> out;
  // Sources come earlier in the table, so a plant's first column that is not finite passes the
  // source test below, and a lot value that is not finite yields at least one line.
  for (const LotValue& v : LotValues()) {
    std::vector<int> sizes;
    int64_t lots = 0;
    std::vector<std::string> inputs;
    for (int s = Large; s <= VerySmall; ++s) {
      const PlantLots& L = model.Arrays.Lots[s];
      const Count c = NotFinite(L.*v.Values, model.Arrays.NLots);
      if (c.Lots == 0) continue;
      // Sources are judged per plant over whole columns, not lot by lot. If TC is inf in one lot
      // of a plant, neither FCSLsspAtEndLot nor Lspp counts as a start for that plant, while TC
      // does, having no sources.
      bool sourcesFinite = true;
      for (const char* from : v.From)
        for (const LotValue& source : LotValues())
          if (from == std::string_view(source.Name))
            sourcesFinite = sourcesFinite && NotFinite(L.*source.Values, model.Arrays.NLots).Lots == 0;
      if (!sourcesFinite) continue;
      sizes.push_back(s);
      lots += c.Lots;
      for (std::string& in : v.Inputs(params, s))
        if (std::find(inputs.begin(), inputs.end(), in) == inputs.end()) inputs.push_back(std::move(in));
    }
    if (sizes.empty()) continue;
    std::vector<std::string> shown, extreme;
    for (const std::string& in : inputs) {
      shown.push_back(InputText(in, params));
      const std::optional<double> value = InputValue(in, params);
      // Extreme holds for magnitudes of 1e100 and up, for nonzero ones of 1e-100 and down, and for
      // inf or nan, because its range test is negated. Exactly 0 does not count.
      if (value && Extreme(*value)) extreme.push_back(shown.back());
    }
    std::string line = std::string(v.Name) + " of " + Plants(sizes) + " (" + std::to_string(lots) +
                       (lots == 1 ? " lot): " : " lots): ") + v.How + "; inputs: " + Listed(shown) + ".";
    if (!extreme.empty()) line += " Most likely " + Listed(extreme) + ", far outside any ordinary magnitude.";
    out.push_back(line);
  }
  return out;
}

}  // namespace

std::string NonFiniteResults(const ModelState& model, const ResultGrids& grids) {
  std::vector<std::string> where;
  const std::pair<const char*, const TextGrid*> shown[] = {{"flxCalibration", &grids.flxCalibration},
                                                           {"flxOutputStats", &grids.flxOutputStats},
                                                           {"flxContingency", &grids.flxContingency},
                                                           {"flxContingencyLag", &grids.flxContingencyLag}};
  for (const auto& [name, grid] : shown)
    if (std::string cells = GridCells(*grid); !cells.empty()) where.push_back(std::string(name) + ": " + cells);
  std::vector<std::string> columns;
  for (const LotValue& v : LotValues()) {
    int64_t lots = 0;
    // Adds up the plant sizes, so a lot number that is not finite in two plants counts twice.
    for (int s = Large; s <= VerySmall; ++s) lots += NotFinite(model.Arrays.Lots[s].*v.Values, model.Arrays.NLots).Lots;
    if (lots > 0)
      columns.push_back(std::string(v.Name) + " (" + std::to_string(lots) + (lots == 1 ? " lot)" : " lots)"));
  }
  if (!columns.empty()) where.push_back("the lot values (lot file columns): " + Listed(columns));
  // Recognised by the words ColumnWithoutLogarithm writes for such rows, so rewording them there
  // would make this line disappear.
  if (grids.lblLogSSR.find("not finite") != std::string::npos) where.push_back("so the log SSR is " + grids.lblLogSSR);
  if (where.empty()) return {};

  std::string out = "Some results of this run are not finite numbers (inf or nan), so they mean nothing:";
  for (const std::string& w : where) out += "\n- " + w;
  // Empty when every lot column is finite and only grid cells are not; the second section is then
  // left out.
  const std::vector<std::string> starts = Starts(model);
  if (!starts.empty()) {
    out += "\nThey start in these lot values, computed from values that are all finite:";
    for (const std::string& s : starts) out += "\n- " + s;
  }
  return out;
}

}  // namespace torv
