#include "cli/runner_output.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace torv::cli {
namespace {

struct NamedGrid {
  const char* Name;
  const char* Caption;  // the caption the window shows with the grid
  const TextGrid* Grid;
};

std::vector<NamedGrid> GridsInOrder(const ResultGrids& g) {
  return {{"flxCalibration", "Calibration Basics - Retail LM/g", &g.flxCalibration},
          {"flxOutputStats", "Output Stats", &g.flxOutputStats},
          {"flxContingency", "Large Plant Results.  Simulataneous tests.", &g.flxContingency},
          {"flxContingencyLag", "Large Plant Results.  Lagged tests.", &g.flxContingencyLag}};
}

void AppendAligned(std::string& out, const TextGrid& grid) {
  std::vector<size_t> width(grid.Cols(), 0);
  for (int r = 0; r < grid.Rows(); ++r)
    for (int c = 0; c < grid.Cols(); ++c) width[c] = std::max(width[c], grid.Text(r, c).size());
  for (int r = 0; r < grid.Rows(); ++r) {
    std::string line;
    for (int c = 0; c < grid.Cols(); ++c) {
      const std::string& text = grid.Text(r, c);
      const std::string pad(width[c] - text.size(), ' ');
      if (c > 0) line += "  ";
      line += c == 0 ? text + pad : pad + text;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
}

using Json = nlohmann::ordered_json;

// One value as nlohmann writes it on one line. The grids hold only the
// program's own ASCII texts; a byte that is not UTF-8 would become U+FFFD
// rather than stop the run.
std::string OneLine(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json GridJson(const TextGrid& grid) {
  Json rows = Json::array();
  for (int r = 0; r < grid.Rows(); ++r) {
    Json row = Json::array();
    for (int c = 0; c < grid.Cols(); ++c) row.push_back(grid.Text(r, c));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The runner's layout, which scripts read line by line: two spaces a level,
// each grid row on a line of its own with ", " between its cells.
std::string Layout(const Json& document) {
  std::string out = "{\n";
  bool first = true;
  for (const auto& [key, value] : document.items()) {
    out += first ? "  " : ",\n  ";
    first = false;
    out += OneLine(key) + ": ";
    if (!value.is_array()) {
      out += OneLine(value);
      continue;
    }
    out += "[\n";
    for (size_t r = 0; r < value.size(); ++r) {
      out += "    [";
      for (size_t c = 0; c < value[r].size(); ++c) out += (c > 0 ? ", " : "") + OneLine(value[r][c]);
      out += r + 1 < value.size() ? "],\n" : "]\n";
    }
    out += "  ]";
  }
  return out + "\n}\n";
}

}  // namespace

std::string AlignedText(const TextGrid& grid) {
  std::string out;
  AppendAligned(out, grid);
  return out;
}

std::string GridsAsText(const ResultGrids& grids, DrawScheme draws) {
  std::string out;
  for (const NamedGrid& g : GridsInOrder(grids)) {
    out += std::string(g.Caption) + " (" + g.Name + ")\n";
    AppendAligned(out, *g.Grid);
    if (g.Grid == &grids.flxCalibration) out += "Log SSR: " + grids.lblLogSSR + "\n";
    out += "\n";
  }
  if (draws != DrawScheme::Sequential) out += "Draws: " + std::string(DrawSchemeName(draws)) + "\n";
  return out;
}

std::string GridsAsJson(const ResultGrids& grids, DrawScheme draws) {
  Json document = Json::object();
  for (const NamedGrid& g : GridsInOrder(grids)) document[g.Name] = GridJson(*g.Grid);
  document["lblLogSSR"] = grids.lblLogSSR;
  if (draws != DrawScheme::Sequential) document["draws"] = std::string(DrawSchemeName(draws));
  return Layout(document);
}

}  // namespace torv::cli
