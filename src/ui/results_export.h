#pragma once
// File, Export Results: the four result grids, the log SSR and what is known
// about the run that made them, as one CSV file with headings.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

#include "results/text_grid.h"

namespace torv::ui {

// What the window knows about the run whose results are on show.
struct RunFacts {
  QString ScenarioName;  // txtRunName as run
  QString ScenarioFile;  // the current file when it ran; empty when untitled
  QDateTime Finished;
  double Seconds = 0;
  int32_t Lots = 0;
  // The run's own seed: the run is replayed by giving it in the Seed box.
  uint32_t Seed = 0;
  int RunNumber = 0;
  QString LotFile;  // written by the run; empty when none
};

struct TitledGrid {
  QString Title;
  TextGrid Grid;
};

// The CSV text: a block of run facts, then each grid under its title, its
// heading row first; blocks are separated by an empty line, lines end in
// CR LF, fields are quoted where they hold a comma, quote or line break.
QString ResultsCsv(const RunFacts& facts, const QString& logSSR, const std::vector<TitledGrid>& grids);

// The status bar's line after a run: its time, and the lot file written with
// its size and folder, or that none was asked for.
QString RunStatus(const RunFacts& facts, bool lotFileFailed);

// One CSV field, quoted when it must be.
QString CsvField(const QString& text);

// Writes `text` as UTF-8, replacing the file whole or not at all; the error
// names the file, or is empty.
QString WriteTextFile(const QString& path, const QString& text);

// `path` with ".<suffix>" added when its file name has no extension.
QString WithSuffix(const QString& path, const QString& suffix);

}  // namespace torv::ui
