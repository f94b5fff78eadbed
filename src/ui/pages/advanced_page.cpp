/*
 * Builds the panel of detection, ratio, contact-area and growth inputs as two equal columns with a
 * warning centred beneath them. Plain caption-and-box groups come from the shared frame builder,
 * while the contact-area group is assembled by hand because it also needs a heading and a note. No
 * value is read or checked here; each box is only given the control name by which it is found
 * later.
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

// The heading spans the caption and box columns, and the note spans a third, empty column as well,
// so it can use the frame's whole width.
QGroupBox* SurfaceAreaFrame() {
  QGroupBox* frame = Frame("fraFCSArea", u"Food Contact Surface Area (Uniform)"_s);
  QGridLayout* grid = FrameGrid(frame);
  QLabel* heading = Label(u"Large Plants"_s);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  grid->addWidget(heading, 0, 0, 1, 2);
  grid->addWidget(WrappingLabel(u"Min FCS Area  (cm^2): "_s), 1, 0);
  grid->addWidget(TextBox("txtFCSAreaLargeMin"), 1, 1);
  grid->addWidget(WrappingLabel(u"Max FCS Area (cm^2):"_s), 2, 0);
  grid->addWidget(TextBox("txtFCSAreaLargeMax"), 2, 1);
  grid->addWidget(WrappingLabel(u"Area for small and very small plants assumed proportional based on lbs/lot."_s), 3, 0,
                  1, 3);
  // Column 2 holds nothing but the end of the note, so giving it the stretch keeps the boxes next
  // to their captions.
  KeepFieldsBesideLabels(*grid, 2);
  return frame;
}

QLabel* CautionLabel() {
  QLabel* caution = Label(u"Caution - These parameters should generally not be changed."_s, "lblCaution");
  QFont font = caution->font();
  font.setBold(true);
  caution->setFont(font);
  // WindowText is the role a label draws its text in, so changing it on a copy of the palette
  // recolours this label alone.
  QPalette palette = caution->palette();
  palette.setColor(QPalette::WindowText, QColor(0xb0, 0x10, 0x10));
  caution->setPalette(palette);
  return caution;
}

}  // namespace

AdvancedPage::AdvancedPage(QWidget* parent) : QWidget(parent) {
  setObjectName(u"ela4AdvancedData"_s);
  auto* left = new QVBoxLayout;
  left->addWidget(FieldsFrame("fraDetectionLimits", u"Testing and Detection Limits"_s,
                              {{u"FCS Testing Report Lag (d):"_s, "txtLagReportFCS"},
                               {u"Product Testing Report Lag (d):"_s, "txtLagReportLot"},
                               {u"Probability of detecting 1 Lspp cfu in FCS test:"_s, "txtPDetectOneFCS"},
                               {u"Probability of detecting 1 LM cfu in product  test:"_s, "txtPDetectOneLot"}}));
  left->addWidget(FieldsFrame("fraRatio", u"Lm to Lspp Ratio (Normal)"_s,
                              {{u"Mean Ratio:"_s, "txtRatioMean"}, {u"Std Dev Ratio:"_s, "txtRatioStdDev"}}));
  // The stretch takes the spare height, so the frames stay at the top when the other column is
  // taller.
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(SurfaceAreaFrame());
  right->addWidget(
      FieldsFrame("fraPostRetailGrowth", u"Post Processing Growth"_s, {{u"Growth factor (log scale)"_s, "txtGrowth"}}));
  right->addStretch(1);

  auto* columns = new QHBoxLayout;
  columns->setSpacing(8);
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  // The page scrolls when the window is smaller than its layout.
  auto* page = new QVBoxLayout(ScrollingBody(*this));
  page->setContentsMargins(8, 6, 8, 8);
  page->addLayout(columns, 1);
  page->addWidget(CautionLabel(), 0, Qt::AlignHCenter);
}

}  // namespace torv::ui
