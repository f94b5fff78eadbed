/*
 * Turns a finished run and the grids on screen into CSV text, words the seed and status lines, and
 * writes text to disk. ResultsCsv joins the run facts, the grids, the result cells and the inputs,
 * and every line passes through CsvLine. ForEachResultCell is the one walk over the result cells,
 * used both to count changes and to list them, so the count in the facts agrees with the marks
 * further down. Nothing is kept between calls: the text rests on the arguments alone.
 */
#include "ui/run/results_export.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <iterator>

#include "analysis/statistic_table.h"
#include "inputs/control_catalogue.h"
#include "report/inputs_as_run.h"
#include "report/report_csv.h"
#include "support/number_text.h"
#include "ui/run/draws_choice.h"
#include "ui/ui_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// Used only for the empty line between blocks; CsvLine already ends each line it makes.
const QString kLineEnd = u"\r\n"_s;
const QString kChanged = u"changed"_s;

QString GridBlock(const TitledGrid& titled) {
  QString block = CsvLine({titled.Title});
  for (int r = 0; r < titled.Grid.Rows(); ++r) {
    QStringList cells;
    for (int c = 0; c < titled.Grid.Cols(); ++c) cells << Qs(titled.Grid.Text(r, c));
    block += CsvLine(cells);
  }
  return block;
}

// The run's figure behind a cell at full precision: the one it computed, or
// the number the run's text spells (counts, targets); empty for words.
QString FullPrecision(const ResultGrids& run, const std::string& grid, int row, int col, const std::string& text) {
  // The computed figure is tried before the text, because the text may carry fewer digits than the
  // run worked out.
  if (const auto figure = run.FigureAt(grid, row, col)) return Qs(FormatRoundTrip(*figure));
  if (const auto number = analysis::CellNumber(text)) return Qs(FormatRoundTrip(*number));
  return {};
}

// The grid as the run left it, by control name.
const TextGrid* RunGrid(const ResultGrids& run, const std::string& name) {
  // Names are matched exactly. For any other name the caller takes every as-run text as empty, so
  // each cell showing something counts as changed.
  if (name == "flxCalibration") return &run.flxCalibration;
  if (name == "flxOutputStats") return &run.flxOutputStats;
  if (name == "flxContingency") return &run.flxContingency;
  if (name == "flxContingencyLag") return &run.flxContingencyLag;
  return nullptr;
}

// Calls `cell(table, row label, column heading, shown, as run, full precision)`
// for every body cell of the grids and then the log SSR.
template <typename CellFn>
void ForEachResultCell(const RunFacts& facts, const QString& logSSR, const std::vector<TitledGrid>& grids,
                       CellFn cell) {
  for (const TitledGrid& titled : grids) {
    const TextGrid* run = RunGrid(facts.AsRun, titled.Name);
    // Row 0 and column 0 hold headings, so a grid of 3 rows and 4 columns gives 2 x 3 = 6 calls.
    // The same r and c index the run's grid, which must therefore be laid out like the one on
    // screen.
    for (int r = 1; r < titled.Grid.Rows(); ++r)
      for (int c = 1; c < titled.Grid.Cols(); ++c) {
        const std::string asRun = run ? run->Text(r, c) : std::string();
        // Only the row label is trimmed. The shown text is passed as it stands, so even an added
        // space makes it differ from the run's.
        cell(titled.Title, Qs(titled.Grid.Text(r, 0)).trimmed(), Qs(titled.Grid.Text(0, c)), Qs(titled.Grid.Text(r, c)),
             Qs(asRun), FullPrecision(facts.AsRun, titled.Name, r, c, asRun));
      }
  }
  // The log SSR has no row or column, so its figure is looked up at 0, 0 under its own name. It is
  // visited even when there are no grids.
  cell(u"Log SSR"_s, QString(), QString(), logSSR, Qs(facts.AsRun.lblLogSSR),
       FullPrecision(facts.AsRun, "lblLogSSR", 0, 0, facts.AsRun.lblLogSSR));
}

QString ResultCellsBlock(const RunFacts& facts, const QString& logSSR, const std::vector<TitledGrid>& grids) {
  QString block = CsvLine({u"Result cells"_s});
  block += CsvLine(
      {u"Table"_s, u"Row"_s, u"Column"_s, u"Shown"_s, u"Changed after the run"_s, u"As run"_s, u"Full precision"_s});
  ForEachResultCell(facts, logSSR, grids,
                    [&block](const QString& table, const QString& row, const QString& col, const QString& shown,
                             const QString& asRun, const QString& exact) {
                      // Texts are compared, not numbers: "1.0" against "1.00" is marked as
                      // changed. The last two fields still give the run's own text and figure
                      // after an edit.
                      block += CsvLine({table, row, col, shown, shown == asRun ? QString() : kChanged, asRun, exact});
                    });
  return block;
}

// Every field the run read, in the order of the pages: the run information,
// the model's inputs, the testing types and the calibration product, then
// any other control the window has.
QString InputsBlock(const Fields& inputs) {
  QString block = CsvLine({u"Inputs as run"_s});
  block += CsvLine({u"Page"_s, u"Caption"_s, u"Control"_s, u"Value"_s});
  for (const report::InputAsRun& input : report::InputsAsRun(inputs))
    block += CsvLine({Qs(input.Page), Qs(input.Caption), Qs(input.Control), Qs(input.Value)});
  return block;
}

}  // namespace

int ChangedSinceRun(const RunFacts& facts, const QString& logSSR, const std::vector<TitledGrid>& grids) {
  int changed = 0;
  // Uses the same comparison as ResultCellsBlock; a change to one must be made in the other, or
  // the count and the marks will disagree.
  ForEachResultCell(facts, logSSR, grids,
                    [&changed](const QString&, const QString&, const QString&, const QString& shown,
                               const QString& asRun, const QString&) { changed += shown == asRun ? 0 : 1; });
  return changed;
}

QString CsvLine(const QStringList& fields) {
  std::vector<std::string> texts;
  for (const QString& field : fields) texts.push_back(Std(field));
  return Qs(report::CsvLine(texts));
}

QString LastSeedText(uint32_t seed, DrawScheme draws) {
  if (draws == DrawScheme::Sequential) return QString::number(seed);
  return u"%1, %2 draws"_s.arg(seed).arg(DrawsName(draws));
}

QString ReplayHint(uint32_t seed, DrawScheme draws) {
  // Each arg call fills the lowest-numbered marker left, so the name of the draws has to go in
  // before the replay options.
  return u"Typed into the Seed box with \"Random numbers:\" %1, this seed repeats the run; so does "
         "torv-run SCENARIO.dat %2."_s.arg(draws == DrawScheme::Keyed ? u"Keyed"_s : u"Sequential"_s)
             .arg(ReplayOptions(seed, draws));
}

QString ResultsCsv(const RunFacts& facts, const QString& logSSR, const std::vector<TitledGrid>& grids) {
  QString csv = CsvLine({u"Torv results"_s});
  csv += CsvLine({u"Item"_s, u"Value"_s});
  csv += CsvLine({u"Scenario"_s, facts.ScenarioName});
  csv += CsvLine({u"Scenario file"_s, facts.ScenarioFile});
  csv += CsvLine({u"Unsaved changes when run"_s, facts.Unsaved ? u"yes"_s : u"no"_s});
  csv += CsvLine({u"Finished"_s, facts.Finished.toString(Qt::ISODate)});
  // QString::number ignores the user's locale, so the decimal mark is a point everywhere: 12.346
  // is written as 12.35.
  csv += CsvLine({u"Run time (s)"_s, QString::number(facts.Seconds, 'f', 2)});
  csv += CsvLine({u"Lots simulated per plant size"_s, QString::number(facts.Lots)});
  csv += CsvLine({u"Random seed"_s, QString::number(facts.Seed)});
  csv += CsvLine({u"Random numbers"_s, DrawsName(facts.Draws)});
  csv += CsvLine({u"Replayed by torv-run SCENARIO.dat"_s, ReplayOptions(facts.Seed, facts.Draws)});
  csv += CsvLine({u"Run number since program start"_s, QString::number(facts.RunNumber)});
  csv += CsvLine({u"Lot file"_s, facts.LotFile});
  csv += CsvLine({u"Log SSR"_s, logSSR});
  // Unlike the line before, which repeats the screen, this comes from the run and does not follow
  // later edits.
  csv += CsvLine({u"Log SSR, full precision"_s, FullPrecision(facts.AsRun, "lblLogSSR", 0, 0, facts.AsRun.lblLogSSR)});
  csv += CsvLine({u"Result cells changed after the run"_s, QString::number(ChangedSinceRun(facts, logSSR, grids))});
  // The empty line goes before each block, so the file does not end with one.
  for (const TitledGrid& grid : grids) csv += kLineEnd + GridBlock(grid);
  csv += kLineEnd + ResultCellsBlock(facts, logSSR, grids);
  csv += kLineEnd + InputsBlock(facts.Inputs);
  return csv;
}

QString RunStatus(const RunFacts& facts, bool lotFileFailed) {
  QString status = u"Run finished in %1 s."_s.arg(facts.Seconds, 0, 'f', 1);
  // Tested before the failure flag, which therefore has no effect when the name is empty.
  if (facts.LotFile.isEmpty()) return status + u" No lot file was written: the output-file name is empty."_s;
  if (lotFileFailed) return status + u" The lot file could not be written."_s;
  // The size is read from disk here, so the lot file must be complete before this is called.
  const QFileInfo lotFile(facts.LotFile);
  // All three texts go in through one arg call, so a file name that itself contains "%2" is not
  // taken for a marker.
  return status + u" Lot file %1 written (%2) in %3."_s.arg(
                      lotFile.fileName(), QLocale().formattedDataSize(lotFile.size(), 1, QLocale::DataSizeSIFormat),
                      QDir::toNativeSeparators(lotFile.absolutePath()));
}

QString WriteTextFile(const QString& path, const QString& text) {
  QSaveFile file(path);
  const QByteArray bytes = text.toUtf8();
  // The tests run in this order so that commit, which puts the new file in place of the old, is
  // reached only after every byte was accepted. On an earlier failure the file is dropped
  // uncommitted and an existing one stays. Without the Text flag, CR LF is written unaltered.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return u"Cannot write \"%1\": %2."_s.arg(QDir::toNativeSeparators(path), file.errorString());
  return {};
}

QString WithSuffix(const QString& path, const QString& suffix) {
  // An empty path stays empty instead of becoming ".csv". With "csv", "results" becomes
  // "results.csv", while "run.v2" already counts as having an extension and is kept.
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + QLatin1Char('.') + suffix;
}

}  // namespace torv::ui
