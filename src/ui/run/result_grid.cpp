/*
 * Keeps a fixed table of texts whose first row and column are captions, and marks the body cells
 * that no longer hold what the last run left. Texts go in through SetText, which also refreshes
 * the cell's mark, whether they come from the program, a paste or a cut. Copy, cut and paste all
 * work on the range SelectedBodyRange finds, which leaves the captions out. Only paste and cut
 * emit textsEdited, so a listener can tell the user's edits from texts the program shows. Changes
 * of column width end in FitToCells, as there are no scroll bars to reach a hidden cell.
 */
#include "ui/run/result_grid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <algorithm>

#include "ui/ui_text.h"

namespace torv::ui {

namespace {
constexpr int kRowHeight = 18;
}

ResultGrid::ResultGrid(const char* name, int rows, int cols, QWidget* parent)
    : QTableWidget(rows, cols, parent), rows_(rows), cols_(cols) {
  setObjectName(QLatin1String(name));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setMinimumSectionSize(8);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // Right-click: copy for a spreadsheet with the captions, or take every cell.
  auto* copy = new QAction(QStringLiteral("&Copy with Headings"), this);
  copy->setObjectName(QStringLiteral("actGridCopyWithHeadings"));
  connect(copy, &QAction::triggered, this,
          [this] { QApplication::clipboard()->setText(SelectedRangeTextWithHeadings()); });
  auto* all = new QAction(QStringLiteral("Select &All"), this);
  all->setObjectName(QStringLiteral("actGridSelectAll"));
  connect(all, &QAction::triggered, this, &QTableWidget::selectAll);
  addAction(copy);
  addAction(all);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  // Comes last because it measures the rows and columns, whose sizes are set above.
  Reset();
}

// Puts a new item in every cell, the table deleting the old ones, so texts, italics and hints all
// go. Column widths stay, and so does runTexts_: later texts are still compared with the last run.
void ResultGrid::Reset() {
  clearSelection();
  setRowCount(rows_);
  setColumnCount(cols_);
  const QBrush fixedBackground = palette().brush(QPalette::Button);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      auto* item = new QTableWidgetItem;
      if (r == 0 || c == 0) {
        // Without ItemIsSelectable a caption cannot join a selection, not even through Select All.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(fixedBackground);
      } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      }
      setItem(r, c, item);
    }
  }
  FitToCells();
}

void ResultGrid::SetColWidthTwips(int col, int twips) {
  // 15 twips make a pixel at 96 dots per inch, and adding 7 rounds to the nearest: 1,000 twips
  // give 67 pixels.
  setColumnWidth(col, (twips + 7) / 15);
  FitToCells();
}

void ResultGrid::WidenForTexts() {
  const QFontMetrics metrics(font());
  const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 6;
  for (int c = 0; c < cols_; ++c) {
    // Starting from the present width is what keeps a column from being narrowed.
    int needed = columnWidth(c);
    for (int r = 0; r < rows_; ++r) needed = std::max(needed, metrics.horizontalAdvance(Text(r, c)) + padding);
    setColumnWidth(c, needed);
  }
  FitToCells();
}

// A position outside the grid is ignored. Captions can be set too, but MarkChange passes over
// them.
void ResultGrid::SetText(int row, int col, const QString& text) {
  if (QTableWidgetItem* cell = Cell(row, col)) cell->setText(text);
  MarkChange(row, col);
}

// Marks every body cell at once against the new texts. It may come before or after ShowTexts shows
// the same texts, since SetText renews the mark of each cell it writes.
void ResultGrid::SetRunTexts(const TextGrid& run) {
  runTexts_ = run;
  for (int r = 1; r < rows_; ++r)
    for (int c = 1; c < cols_; ++c) MarkChange(r, c);
}

// Compares text, not numbers, so "1.0" against "1.00" counts as changed. Before the first run, in
// captions and beyond the run's own grid, nothing counts as changed.
bool ResultGrid::ChangedSinceRun(int row, int col) const {
  if (!runTexts_ || row < 1 || col < 1 || row >= runTexts_->Rows() || col >= runTexts_->Cols()) return false;
  return Std(Text(row, col)) != runTexts_->Text(row, col);
}

void ResultGrid::MarkChange(int row, int col) {
  QTableWidgetItem* cell = row >= 1 && col >= 1 ? Cell(row, col) : nullptr;
  if (!cell) return;
  const bool changed = ChangedSinceRun(row, col);
  QFont font = cell->font();
  font.setItalic(changed);
  cell->setFont(font);
  // Also reached when a changed cell gets the run's text back: the italics went above, and the
  // hint goes here.
  if (!changed) {
    cell->setToolTip(QString());
    return;
  }
  // A changed cell implies that runTexts_ holds a grid, so it can be read without another test.
  const QString left = Qs(runTexts_->Text(row, col));
  cell->setToolTip(left.isEmpty() ? QStringLiteral("Changed after the run, which left this cell empty.")
                                  : QStringLiteral("Changed after the run, which left \u201c%1\u201d here.").arg(left));
}

QString ResultGrid::Text(int row, int col) const {
  const QTableWidgetItem* cell = Cell(row, col);
  return cell ? cell->text() : QString();
}

TextGrid ResultGrid::Texts() const {
  TextGrid grid(rows_, cols_);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) grid.SetText(r, c, Std(Text(r, c)));
  return grid;
}

// Only the part both grids share is written; cells beyond a smaller grid keep their texts.
// Widening waits until all texts are in, so the columns are measured once.
void ResultGrid::ShowTexts(const TextGrid& grid) {
  const int rows = std::min(rows_, grid.Rows());
  const int cols = std::min(cols_, grid.Cols());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) SetText(r, c, Qs(grid.Text(r, c)));
  WidenForTexts();
}

QString ResultGrid::SelectedRangeText() const {
  const Range range = SelectedBodyRange();
  if (range.Empty()) return {};
  QStringList lines;
  for (int r = range.Top; r <= range.Bottom; ++r) {
    QStringList cells;
    for (int c = range.Left; c <= range.Right; ++c) cells << Text(r, c);
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

QString ResultGrid::SelectedRangeTextWithHeadings() const {
  const Range range = SelectedBodyRange();
  if (range.Empty()) return {};
  QStringList lines;
  // The corner text heads the label column, so the headings stay above their own values: two rows
  // by two columns give three lines of three cells.
  QStringList headings{Text(0, 0)};
  for (int c = range.Left; c <= range.Right; ++c) headings << Text(0, c);
  lines << headings.join(QLatin1Char('\t'));
  for (int r = range.Top; r <= range.Bottom; ++r) {
    QStringList cells{Text(r, 0)};
    for (int c = range.Left; c <= range.Right; ++c) cells << Text(r, c);
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

// Never writes outside the selection: with one cell selected, only the first value of a larger
// block is used. Pasting "1, tab, 2, line break, 3" over two by two cells leaves the fourth as it
// was.
void ResultGrid::ReplaceSelectedRange(const QString& text) {
  const Range range = SelectedBodyRange();
  if (range.Empty()) return;
  // CR LF stands first in the pattern so that it counts as one break and not two.
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // A trailing line break ends the last row rather than starting another.
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
  for (int r = range.Top; r <= range.Bottom && r - range.Top < lines.size(); ++r) {
    const QStringList cells = lines[r - range.Top].split(QLatin1Char('\t'));
    for (int c = range.Left; c <= range.Right && c - range.Left < cells.size(); ++c)
      SetText(r, c, cells[c - range.Left]);
  }
  // Sent once after the whole block, so a listener does not see it half pasted.
  Q_EMIT textsEdited();
}

// Numbers other than kCutAction do nothing.
void ResultGrid::PerformAction(int action) {
  if (action != kCutAction) return;
  const Range range = SelectedBodyRange();
  if (range.Empty()) return;
  // The text must be taken before the cells are emptied, or the clipboard would get blanks.
  QApplication::clipboard()->setText(SelectedRangeText());
  for (int r = range.Top; r <= range.Bottom; ++r)
    for (int c = range.Left; c <= range.Right; ++c) SetText(r, c, QString());
  Q_EMIT textsEdited();
}

ResultGrid::Range ResultGrid::SelectedBodyRange() const {
  // Starts inside out, top below bottom, so that with no body cell selected the range stays
  // Empty(). Otherwise it grows to the box around the selected cells, which is the selection
  // itself, as the grid allows only contiguous ones.
  Range range{rows_, cols_, -1, -1};
  const QModelIndexList selected = selectedIndexes();
  for (const QModelIndex& index : selected) {
    if (index.row() < 1 || index.column() < 1) continue;
    range.Top = std::min(range.Top, index.row());
    range.Left = std::min(range.Left, index.column());
    range.Bottom = std::max(range.Bottom, index.row());
    range.Right = std::max(range.Right, index.column());
  }
  return range;
}

void ResultGrid::FitToCells() {
  int width = 2 * frameWidth();
  for (int c = 0; c < cols_; ++c) width += columnWidth(c);
  int height = 2 * frameWidth();
  for (int r = 0; r < rows_; ++r) height += rowHeight(r);
  setFixedSize(width, height);
}

// Gives null outside the grid, which callers must test for; this is what lets Text and SetText
// take any position.
QTableWidgetItem* ResultGrid::Cell(int row, int col) const {
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return nullptr;
  return item(row, col);
}

}  // namespace torv::ui
