#pragma once
// File, Export Results: a record of the run whose results are on show: what
// is known about it (seed, scenario file, whether its inputs were saved), the
// four result grids and the log SSR as on screen, every result cell beside
// the text the run left there and its full-precision figure, marked where it
// was changed after the run, and every input field as the run read it. One
// CSV file with headings.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw_scheme.h"
#include "inputs/fields.h"
#include "results/result_grids.h"
#include "results/text_grid.h"

namespace torv::ui {

// What the window knows about the run whose results are on show.
struct RunFacts {
  QString ScenarioName;  // txtRunName as run
  QString ScenarioFile;  // the current file when it ran; empty when untitled
  bool Unsaved = false;  // the fields it ran differed from that file
  Fields Inputs;         // every input field as the run read it
  ResultGrids AsRun;     // the grids, log SSR and figures as the run left them
  QDateTime Finished;
  double Seconds = 0;
  int32_t Lots = 0;
  // The run's own seed: the run is replayed by giving it in the Seed box,
  // with the same choice of random numbers.
  uint32_t Seed = 0;
  DrawScheme Draws = DrawScheme::Sequential;
  int RunNumber = 0;
  QString LotFile;  // written by the run; empty when none
};

struct TitledGrid {
  QString Title;
  TextGrid Grid;     // as on screen now
  std::string Name;  // the grid's control name ("flxCalibration")
};

// The CSV text, blocks separated by an empty line: the run facts; each grid
// as on screen under its title, its heading row first; "Result cells", one
// line per body cell and one for the log SSR: the text shown, whether it was
// changed after the run (cut, paste, another product's targets), the text the
// run left and its figure at full precision; "Inputs as run", one line per
// input field. Lines end in CR LF, fields are quoted where they hold a comma,
// quote or line break.
QString ResultsCsv(const RunFacts& facts, const QString& logSSR, const std::vector<TitledGrid>& grids);

// How many result cells (and the log SSR) differ from the texts the run left.
int ChangedSinceRun(const RunFacts& facts, const QString& logSSR, const std::vector<TitledGrid>& grids);

// The seed shown after a run: the number alone for sequential draws, the
// model's own, which the Seed box alone replays; "17, keyed draws" otherwise.
QString LastSeedText(uint32_t seed, DrawScheme draws);
// How the run of this seed and scheme is repeated, in the window and by the runner.
QString ReplayHint(uint32_t seed, DrawScheme draws);

// The status bar's line after a run: its time, and the lot file written with
// its size and folder, or that none was asked for.
QString RunStatus(const RunFacts& facts, bool lotFileFailed);

// A line of a CSV file: its fields quoted where they must be, ended by CR LF,
// by the report layer's one CSV rule.
QString CsvLine(const QStringList& fields);

// Writes `text` as UTF-8, replacing the file whole or not at all; the error
// names the file, or is empty.
QString WriteTextFile(const QString& path, const QString& text);

// `path` with ".<suffix>" added when its file name has no extension.
QString WithSuffix(const QString& path, const QString& suffix);

}  // namespace torv::ui
