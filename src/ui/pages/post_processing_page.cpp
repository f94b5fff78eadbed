/*
 * Builds the post-processing page: a frame for the treatment and, below it, one for growth
 * inhibiting packaging, both with one row per plant size. The constructor stacks the two frames in
 * a column and places that column in a scrolling body.
 */
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/pages/controls.h"
#include "ui/pages/pages.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

QGroupBox* TreatmentFrame() {
  QGroupBox* frame = Frame("fraPostProcessing", u"Post Processing Treatment"_s);
  QGridLayout* grid = FrameGrid(frame);
  // This heading spans rows 0 to 2 because its neighbour is built in three layers: a shared title
  // in row 0, a line in row 1, and Minimum and Maximum in row 2. The full-width line then falls in
  // row 3 and the size rows begin at row 4.
  grid->addWidget(ColumnHeading(u"Fraction of Plants Applying"_s), 0, 1, 3, 1);
  grid->addWidget(ColumnHeading(u"Reduction in LM (Uniform)"_s), 0, 2, 1, 2);
  grid->addWidget(SeparatorLine(), 1, 2, 1, 2);
  grid->addWidget(ColumnHeading(u"Minimum"_s), 2, 2);
  grid->addWidget(ColumnHeading(u"Maximum"_s), 2, 3);
  grid->addWidget(SeparatorLine(), 3, 0, 1, 4);
  AddSizeRows(*grid, 4, {"txtPPFrac", "txtPPMinReduct", "txtPPMaxReduct"}, 80);
  grid->setColumnMinimumWidth(1, 110);
  grid->setColumnMinimumWidth(2, 90);
  grid->setColumnMinimumWidth(3, 90);
  return frame;
}

QGroupBox* PackagingFrame() {
  QGroupBox* frame = Frame("fraPPPackage", u"Growth Inhibiting Packaging"_s);
  QGridLayout* grid = FrameGrid(frame);
  grid->addWidget(ColumnHeading(u"Fraction of Plants Applying"_s), 0, 1);
  grid->addWidget(SeparatorLine(), 1, 0, 1, 2);
  AddSizeRows(*grid, 2, {"txtGIPFrac"}, 80);
  grid->setColumnMinimumWidth(1, 110);
  // Column 2 holds no widget. Its minimum width is the gap between the per-size fractions and the
  // efficiency range.
  grid->setColumnMinimumWidth(2, 30);
  grid->addWidget(ColumnHeading(u"Fraction Efficiency (uniform)"_s), 0, 3, 1, 2);
  grid->addWidget(SeparatorLine(), 1, 3, 1, 2);
  // The efficiency range is one pair for the whole frame. Its boxes merely share grid rows 2 and 3
  // with the first two plant sizes and do not belong to them.
  grid->addWidget(Label(u"Minimum:"_s), 2, 3);
  grid->addWidget(TextBox("txtGIPEfficMin", 80), 2, 4);
  grid->addWidget(Label(u"Maximum:"_s), 3, 3);
  grid->addWidget(TextBox("txtGIPEfficMax", 80), 3, 4);
  return frame;
}

}  // namespace

PostProcessingPage::PostProcessingPage(QWidget* parent) : QWidget(parent) {
  setObjectName(u"elaPostProcessTab"_s);
  auto* column = new QVBoxLayout;
  column->setSpacing(10);
  column->addWidget(TreatmentFrame());
  column->addWidget(PackagingFrame());
  column->addStretch(1);
  // The page scrolls when the window is smaller than its layout.
  auto* page = new QHBoxLayout(ScrollingBody(*this));
  page->setContentsMargins(8, 6, 8, 6);
  page->addLayout(column);
  page->addStretch(1);
}

}  // namespace torv::ui
