#include "cli/runner_output.h"

#include <algorithm>
#include <cstdio>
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

void AppendJsonString(std::string& out, const std::string& text) {
  out.push_back('"');
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

void AppendJsonGrid(std::string& out, const TextGrid& grid) {
  out += "[\n";
  for (int r = 0; r < grid.Rows(); ++r) {
    out += "    [";
    for (int c = 0; c < grid.Cols(); ++c) {
      if (c > 0) out += ", ";
      AppendJsonString(out, grid.Text(r, c));
    }
    out += r + 1 < grid.Rows() ? "],\n" : "]\n";
  }
  out += "  ]";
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
  std::string out = "{\n";
  for (const NamedGrid& g : GridsInOrder(grids)) {
    out += "  \"" + std::string(g.Name) + "\": ";
    AppendJsonGrid(out, *g.Grid);
    out += ",\n";
  }
  out += "  \"lblLogSSR\": ";
  AppendJsonString(out, grids.lblLogSSR);
  if (draws != DrawScheme::Sequential) {
    out += ",\n  \"draws\": ";
    AppendJsonString(out, std::string(DrawSchemeName(draws)));
  }
  out += "\n}\n";
  return out;
}

}  // namespace torv::cli
