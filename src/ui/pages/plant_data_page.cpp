#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/pages/controls.h"
#include "ui/pages/pages.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

QString Named(const char* stem, const char* suffix) { return QLatin1String(stem) + QLatin1String(suffix); }

QLabel* ColumnHeading(const QString& caption) {
  QLabel* heading = WrappingLabel(caption);
  heading->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  return heading;
}

QGroupBox* PlantSizeFrame() {
  QGroupBox* frame = Frame("fraPlantSize", u"Plant Size Distribution"_s);
  QGridLayout* grid = FrameGrid(frame);
  const char* stems[] = {"txtFraction", "txtLotMassMean", "txtLotMassSD"};
  grid->addWidget(ColumnHeading(u"Fraction  produced (0-1)"_s), 0, 1);
  grid->addWidget(ColumnHeading(u"Mean Lot Mass (lb)"_s), 0, 2);
  grid->addWidget(ColumnHeading(u"Std, Dev. Lot Mass (lb)"_s), 0, 3);
  grid->addWidget(SeparatorLine(), 1, 0, 1, 4);
  int row = 2;
  for (const SizeRow& size : kSizeRows) {
    grid->addWidget(Label(QLatin1String(size.RowLabel)), row, 0);
    for (int col = 0; col < 3; ++col)
      grid->addWidget(TextBox(Named(stems[col], size.Suffix), 72), row, col + 1, Qt::AlignHCenter);
    ++row;
  }
  KeepFieldsBesideLabels(*grid, 4);
  return frame;
}

QGroupBox* OptionPairFrame(const char* name, const QString& caption, const char* randomName,
                           const char* systematicName) {
  QGroupBox* frame = Frame(name, caption);
  auto* box = new QVBoxLayout(frame);
  box->setContentsMargins(8, 2, 8, 4);
  box->setSpacing(2);
  box->addWidget(OptionButton(randomName, u"Random"_s));
  box->addWidget(OptionButton(systematicName, u"Systematic"_s));
  return frame;
}

QGroupBox* ActionsFrame(const char* name, const std::initializer_list<std::pair<const char*, QString>>& boxes) {
  QGroupBox* frame = Frame(name, u"Positive Result Actions"_s);
  auto* box = new QVBoxLayout(frame);
  box->setContentsMargins(8, 2, 8, 4);
  box->setSpacing(2);
  for (const auto& [control, caption] : boxes) box->addWidget(CheckBoxControl(control, caption));
  return frame;
}

// The per-size rows of a testing frame: "Large Plants" and its text box, and
// for the FCS the caption-less hold box, under their headings.
QGridLayout* TestCountGrid(const char* stem, bool withHold) {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  grid->addWidget(ColumnHeading(u"No. Tests / month"_s), 0, 1);
  if (withHold) grid->addWidget(ColumnHeading(u"Test and Hold Product?"_s), 0, 2);
  grid->addWidget(SeparatorLine(), 1, 0, 1, withHold ? 3 : 2);
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(Label(QLatin1String(kPlantsLabels[i])), i + 2, 0);
    grid->addWidget(TextBox(Named(stem, kSizeRows[i].Suffix), 56), i + 2, 1, Qt::AlignHCenter);
    if (withHold) {
      CheckBox* hold = CheckBoxControl(Named("chkHoldFCS", kSizeRows[i].Suffix), QString());
      hold->setToolTip(u"If selected, the tested lot will be held until the results become available."_s);
      grid->addWidget(hold, i + 2, 2, Qt::AlignHCenter);
    }
  }
  grid->setRowStretch(5, 1);
  return grid;
}

QGroupBox* ProductTestingFrame() {
  QGroupBox* frame = Frame("fraLotTesting", u"Product Testing "_s);
  auto* inner = new QVBoxLayout;
  inner->setSpacing(4);
  inner->addWidget(OptionPairFrame("fraLotTestType", u"Testing Type"_s, "optLotRandom", "optLotSystematic"));
  inner->addWidget(ActionsFrame("fraLotPositiveAction", {{"chkLotPositiveActionDispose", u"Dispose product"_s}}));
  inner->addStretch(1);
  auto* body = new QHBoxLayout(frame);
  body->setContentsMargins(8, 4, 8, 6);
  body->setSpacing(14);
  body->addLayout(inner);
  body->addLayout(TestCountGrid("txtNLot", false));
  body->addStretch(1);
  return frame;
}

QGroupBox* FCSTestingFrame() {
  QGroupBox* frame = Frame("fraFCSTesting", u"Food Contact Surface Testing "_s);
  auto* inner = new QVBoxLayout;
  inner->setSpacing(4);
  inner->addWidget(OptionPairFrame("fraFCSTestType", u"Testing Type:"_s, "optFCSRandom", "optFCSSystematic"));
  inner->addWidget(ActionsFrame("fraFCSPositive", {{"chkFCSPositiveActionTestLot", u"Test Lot "_s},
                                                   {"chkFCSPositiveActionClean", u"Enhanced Cleaning"_s}}));
  inner->addStretch(1);
  auto* body = new QHBoxLayout(frame);
  body->setContentsMargins(8, 4, 8, 6);
  body->setSpacing(14);
  body->addLayout(inner);
  body->addLayout(TestCountGrid("txtNFCS", true));
  body->addStretch(1);
  return frame;
}

QGroupBox* SanitationFrame() {
  QGroupBox* frame = Frame("fraSanitation", u"Sanitation Data"_s);
  QGridLayout* grid = FrameGrid(frame);
  const struct {
    QString Caption;
    const char* Control;
  } lines[] = {{u"Sequential FCS Positives to trigger enhanced cleaning"_s, "txtFCSTrigger"},
               {u"Wipe Down Btw Lots Efficiency (0-1):"_s, "txtWipeEff"},
               {u"End of Day Cleaning Efficiency (0-1):"_s, "txtSSOPEff"},
               {u"Enhanced Cleaning after FCS positive (0-1):"_s, "txtEnhanceEff"}};
  int row = 0;
  for (const auto& line : lines) {
    grid->addWidget(WrappingLabel(line.Caption), row, 0);
    grid->addWidget(TextBox(line.Control), row, 1);
    ++row;
  }
  KeepFieldsBesideLabels(*grid, 2);
  return frame;
}

}  // namespace

PlantDataPage::PlantDataPage(QWidget* parent) : QWidget(parent) {
  setObjectName(u"ela2PlantData"_s);
  auto* left = new QVBoxLayout;
  left->addWidget(PlantSizeFrame());
  left->addWidget(SanitationFrame());
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(ProductTestingFrame());
  right->addWidget(FCSTestingFrame());
  right->addStretch(1);
  // The page scrolls when the window is smaller than its layout.
  auto* page = new QHBoxLayout(ScrollingBody(*this));
  page->setContentsMargins(8, 6, 8, 6);
  page->setSpacing(8);
  page->addLayout(left, 1);
  page->addLayout(right, 1);
}

}  // namespace torv::ui
