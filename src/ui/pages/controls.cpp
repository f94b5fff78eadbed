/*
 * Supplies the building blocks the input and result pages share. Single frames are made from
 * caption and control pairs, stacked into columns, and the columns set on a scrolling page.
 * Per-size inputs go through one table of sizes, which fixes both their row order and the endings
 * of their control names.
 */
#include "ui/pages/controls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/run/stale_results.h"
#include "ui/window_geometry.h"

namespace torv::ui {

// The banner starts hidden and is made afresh for each caller, so several labels can carry the
// same object name.
QLabel* StaleResultsLabel() {
  QLabel* banner = Label(QString::fromLatin1(kStaleMarkerText), kStaleMarkerName);
  banner->setToolTip(QStringLiteral("The results below came from other inputs. Run the model again to update them."));
  banner->setStyleSheet(
      QStringLiteral("QLabel { background: #fff3c4; color: #5a4300; border: 1px solid #d9b84a;"
                     " padding: 2px 6px; font-weight: bold; }"));
  // Maximum keeps the banner no wider than its text, even in a roomy layout.
  banner->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  banner->hide();
  return banner;
}

QGridLayout* FrameGrid(QWidget* frame) {
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(8, 4, 8, 6);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  return grid;
}

void KeepFieldsBesideLabels(QGridLayout& grid, int firstFreeColumn) { grid.setColumnStretch(firstFreeColumn, 1); }

// Line n of the span becomes grid row n, with its caption in column 0 and its box in column 1.
// Column 2 stays empty to take the spare width.
QGroupBox* FieldsFrame(QAnyStringView name, const QString& caption, std::span<const FieldLine> lines,
                       Qt::Alignment boxAlignment) {
  QGroupBox* frame = Frame(name, caption);
  QGridLayout* grid = FrameGrid(frame);
  int row = 0;
  for (const FieldLine& line : lines) {
    grid->addWidget(WrappingLabel(line.Caption), row, 0);
    grid->addWidget(TextBox(line.Control), row, 1, boxAlignment);
    ++row;
  }
  KeepFieldsBesideLabels(*grid, 2);
  return frame;
}

QVBoxLayout* FieldsColumn(std::initializer_list<FieldsFrameSpec> frames) {
  auto* column = new QVBoxLayout;
  for (const FieldsFrameSpec& frame : frames) column->addWidget(FieldsFrame(frame.Name, frame.Caption, frame.Lines));
  column->addStretch(1);
  return column;
}

QString SizeControlName(const char* stem, const SizeRow& size) {
  return QLatin1String(stem) + QLatin1String(size.Suffix);
}

QLabel* ColumnHeading(const QString& caption) {
  QLabel* heading = WrappingLabel(caption);
  heading->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  return heading;
}

// With firstRow 1 and two stems, Large fills row 1, Small row 2 and Very Small row 3, with the
// boxes in columns 1 and 2.
void AddSizeRows(QGridLayout& grid, int firstRow, std::initializer_list<const char*> stems, int width) {
  int row = firstRow;
  for (const SizeRow& size : kSizeRows) {
    grid.addWidget(Label(QLatin1String(size.RowLabel)), row, 0);
    int column = 1;
    for (const char* stem : stems)
      grid.addWidget(TextBox(SizeControlName(stem, size), width), row, column++, Qt::AlignHCenter);
    ++row;
  }
}

QVBoxLayout* CompactColumn(QGroupBox* frame) {
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(8, 2, 8, 4);
  column->setSpacing(2);
  return column;
}

void TwoColumnPage(QWidget& page, QLayout* left, QLayout* right) {
  auto* columns = new QHBoxLayout(ScrollingBody(page));
  columns->setContentsMargins(8, 6, 8, 6);
  columns->setSpacing(8);
  // Equal stretch factors share the width evenly between the columns.
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
}

}  // namespace torv::ui
