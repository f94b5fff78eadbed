#pragma once
// A result grid of the window: a fixed number of rows and columns of texts,
// row 0 the headings and column 0 the labels, both fixed (not selectable, not
// scrolled: the grid is always sized to show every cell). Only the body cells
// take a selection, so copy, cut and paste never touch the captions.
#include <QString>
#include <QTableWidget>
#include <optional>

#include "results/text_grid.h"

namespace torv::ui {

class ResultGrid : public QTableWidget {
  Q_OBJECT

 public:
  ResultGrid(const char* name, int rows, int cols, QWidget* parent = nullptr);

  // The argument-less reset: every cell empty, the grid's own rows and columns.
  void Reset();
  void SetColWidthTwips(int col, int twips);
  // Widens a column whose heading, label or value would be cut off in the
  // window's font; the widths set in twips are never narrowed. ShowTexts
  // does this for the texts it shows.
  void WidenForTexts();
  void SetText(int row, int col, const QString& text);
  QString Text(int row, int col) const;

  // Every cell as engine texts, and back.
  TextGrid Texts() const;
  void ShowTexts(const TextGrid& grid);

  // The texts the last completed run left. From then on a body cell whose
  // text differs (cut, pasted over, other targets) is shown in italics, its
  // hint saying what the run left there.
  void SetRunTexts(const TextGrid& run);
  bool ChangedSinceRun(int row, int col) const;

  // The selected body range as delimited text: cells joined by tabs, rows by
  // line feeds. Empty when nothing is selected.
  QString SelectedRangeText() const;
  // The same with the column headings above and the row labels before it,
  // as the context menu's "Copy with Headings" puts it on the clipboard.
  QString SelectedRangeTextWithHeadings() const;
  // Fills the selected body range from delimited text (tabs between cells,
  // CR LF, CR or LF between rows); cells the text does not reach keep theirs.
  void ReplaceSelectedRange(const QString& text);
  // The grid's numbered actions; 23 cuts the selected range: it goes to the
  // clipboard and its cells are emptied.
  void PerformAction(int action);

  static constexpr int kCutAction = 23;

 Q_SIGNALS:
  // The user changed body texts through cut or paste.
  void textsEdited();

 private:
  struct Range {
    int Top = 0, Left = 0, Bottom = -1, Right = -1;
    bool Empty() const { return Bottom < Top || Right < Left; }
  };
  Range SelectedBodyRange() const;
  void FitToCells();
  void MarkChange(int row, int col);
  QTableWidgetItem* Cell(int row, int col) const;

  int rows_, cols_;
  std::optional<TextGrid> runTexts_;  // none before the first run
};

}  // namespace torv::ui
