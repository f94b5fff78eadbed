/*
 * Turns the results of a run into text: the CSV export, the status line and the file that carries
 * the export. ResultsCsv builds its output from Line and GridBlock, which send each field through
 * CsvField, so quoting is decided in one place. WriteTextFile and WithSuffix know nothing about
 * runs and serve other kinds of file as well.
 */
#include "ui/results_export.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>

#include "ui/ui_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

const QString kLineEnd = u"\r\n"_s;

QString Line(const QStringList& fields) {
  QStringList quoted;
  for (const QString& field : fields) quoted << CsvField(field);
  return quoted.join(QLatin1Char(',')) + kLineEnd;
}

QString GridBlock(const TitledGrid& titled) {
  QString block = Line({titled.Title});
  for (int r = 0; r < titled.Grid.Rows(); ++r) {
    QStringList cells;
    for (int c = 0; c < titled.Grid.Cols(); ++c) cells << Qs(titled.Grid.Text(r, c));
    block += Line(cells);
  }
  return block;
}

}  // namespace

QString CsvField(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
      !text.contains(QLatin1Char('\r')))
    return text;
  // Inner quotes are doubled before the outer pair is added; the other order would double the
  // outer pair too. For example, 5" pipe, new becomes "5"" pipe, new".
  QString quoted = text;
  quoted.replace(u"\""_s, u"\"\""_s);
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString ResultsCsv(const RunFacts& facts, const QString& logSSR, const std::vector<TitledGrid>& grids) {
  QString csv = Line({u"Torv results"_s});
  csv += Line({u"Item"_s, u"Value"_s});
  csv += Line({u"Scenario"_s, facts.ScenarioName});
  csv += Line({u"Scenario file"_s, facts.ScenarioFile});
  csv += Line({u"Finished"_s, facts.Finished.toString(Qt::ISODate)});
  // QString::number ignores the user's locale, so the decimal separator is a point and the number
  // never needs quoting because of a comma.
  csv += Line({u"Run time (s)"_s, QString::number(facts.Seconds, 'f', 2)});
  csv += Line({u"Lots simulated per plant size"_s, QString::number(facts.Lots)});
  csv += Line({u"Random seed"_s, QString::number(facts.Seed)});
  csv += Line({u"Run number since program start"_s, QString::number(facts.RunNumber)});
  csv += Line({u"Lot file"_s, facts.LotFile});
  csv += Line({u"Log SSR"_s, logSSR});
  for (const TitledGrid& grid : grids) csv += kLineEnd + GridBlock(grid);
  return csv;
}

QString RunStatus(const RunFacts& facts, bool lotFileFailed) {
  QString status = u"Run finished in %1 s."_s.arg(facts.Seconds, 0, 'f', 1);
  // The empty name is tested first, so lotFileFailed has no effect when no lot file was asked for.
  if (facts.LotFile.isEmpty()) return status + u" No lot file was written: the output-file name is empty."_s;
  if (lotFileFailed) return status + u" The lot file could not be written."_s;
  const QFileInfo lotFile(facts.LotFile);
  // The size is read from disk at this moment, so the file must be complete before the call. All
  // three texts go into one arg call, which keeps a %1 or %2 inside a file name from being taken
  // for a placeholder.
  return status + u" Lot file %1 written (%2) in %3."_s.arg(
                      lotFile.fileName(), QLocale().formattedDataSize(lotFile.size(), 1, QLocale::DataSizeSIFormat),
                      QDir::toNativeSeparators(lotFile.absolutePath()));
}

QString WriteTextFile(const QString& path, const QString& text) {
  QSaveFile file(path);
  const QByteArray bytes = text.toUtf8();
  // QSaveFile writes to a temporary file, and commit puts it in place of the target. If one step
  // fails, the later ones are skipped and the existing file stays as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return u"Cannot write \"%1\": %2."_s.arg(QDir::toNativeSeparators(path), file.errorString());
  return {};
}

QString WithSuffix(const QString& path, const QString& suffix) {
  // An empty path stays empty, so a cancelled file dialog is still recognised after this call.
  // With the suffix csv, "lots" becomes "lots.csv", while "lots.v2" is left alone because v2
  // counts as its extension.
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + QLatin1Char('.') + suffix;
}

}  // namespace torv::ui
