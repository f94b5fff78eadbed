/*
 * Builds the plant data page from nested group boxes: lot sizes and sanitation figures on the
 * left, product and food contact surface testing on the right. The constructor calls the builders
 * in the unnamed namespace, and each returns a widget or layout for its caller to place.
 * TestingColumn describes its two frames as data and hands them to TestingFrame, which joins a
 * type frame, an actions frame and a count grid. The page keeps no pointers to its input controls;
 * they are told apart by the names passed when they are made.
 */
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

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

QGroupBox* PlantSizeFrame() {
  QGroupBox* frame = Frame("fraPlantSize", u"Plant Size Distribution"_s);
  QGridLayout* grid = FrameGrid(frame);
  grid->addWidget(ColumnHeading(u"Fraction  produced (0-1)"_s), 0, 1);
  grid->addWidget(ColumnHeading(u"Mean Lot Mass (lb)"_s), 0, 2);
  grid->addWidget(ColumnHeading(u"Std, Dev. Lot Mass (lb)"_s), 0, 3);
  grid->addWidget(SeparatorLine(), 1, 0, 1, 4);
  // The size rows start at row 2 because the headings take row 0 and the separator row 1. The
  // three stems follow the order of the headings in columns 1 to 3, so a heading and its stem must
  // move together.
  AddSizeRows(*grid, 2, {"txtFraction", "txtLotMassMean", "txtLotMassSD"}, 72);
  KeepFieldsBesideLabels(*grid, 4);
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
  // The line must cover the label column too, so it spans three columns with the hold boxes and
  // two without them.
  grid->addWidget(SeparatorLine(), 1, 0, 1, withHold ? 3 : 2);
  for (int i = 0; i < 3; ++i) {
    // The label and the control name are taken with the same index, so kPlantsLabels and kSizeRows
    // must list the plant sizes in the same order. The three sizes fill grid rows 2 to 4.
    grid->addWidget(Label(QLatin1String(kPlantsLabels[i])), i + 2, 0);
    grid->addWidget(TextBox(SizeControlName(stem, kSizeRows[i]), 56), i + 2, 1, Qt::AlignHCenter);
    if (withHold) {
      // The hold boxes take a fixed stem instead of the stem parameter, so a second grid built
      // with withHold would repeat their names.
      CheckBox* hold = CheckBoxControl(SizeControlName("chkHoldFCS", kSizeRows[i]), QString());
      hold->setToolTip(u"If selected, the tested lot will be held until the results become available."_s);
      grid->addWidget(hold, i + 2, 2, Qt::AlignHCenter);
    }
  }
  // Row 5 is empty and takes the spare height, which keeps the size rows close under their
  // headings when the frames beside them are taller.
  grid->setRowStretch(5, 1);
  return grid;
}

// How a testing frame's lots or surfaces are chosen: its "Testing Type" frame.
struct TestTypeSpec {
  const char* Frame;
  QString Caption;
  const char* Random;
  const char* Systematic;
};

QGroupBox* TestTypeFrame(const TestTypeSpec& spec) {
  QGroupBox* frame = Frame(spec.Frame, spec.Caption);
  QVBoxLayout* options = CompactColumn(frame);
  // Radio buttons exclude one another within one parent widget. A frame for each pair lets the
  // product choice and the surface choice be made independently.
  options->addWidget(OptionButton(spec.Random, u"Random"_s));
  options->addWidget(OptionButton(spec.Systematic, u"Systematic"_s));
  return frame;
}

// What a positive result sets off: the check boxes of its frame.
struct ActionsSpec {
  const char* Frame;
  // The list refers to a temporary array and does not own its elements. A spec has to be used
  // within the full expression that creates it, as the calls in TestingColumn do; a stored copy
  // would be left pointing at a dead array.
  std::initializer_list<std::pair<const char*, QString>> Boxes;
};

QGroupBox* ActionsFrame(const ActionsSpec& spec) {
  QGroupBox* frame = Frame(spec.Frame, u"Positive Result Actions"_s);
  QVBoxLayout* boxes = CompactColumn(frame);
  for (const auto& [control, caption] : spec.Boxes) boxes->addWidget(CheckBoxControl(control, caption));
  return frame;
}

// A frame of product or FCS testing: the testing type and the actions on a
// positive result, beside the tests a month per plant size.
QGroupBox* TestingFrame(const char* name, const QString& caption, const TestTypeSpec& type, const ActionsSpec& actions,
                        const char* countStem, bool withHold) {
  QGroupBox* frame = Frame(name, caption);
  auto* inner = new QVBoxLayout;
  inner->setSpacing(4);
  inner->addWidget(TestTypeFrame(type));
  inner->addWidget(ActionsFrame(actions));
  // Spare height goes below the two frames, so they stay at the top beside a taller count grid.
  inner->addStretch(1);
  auto* body = new QHBoxLayout(frame);
  body->setContentsMargins(8, 4, 8, 6);
  body->setSpacing(14);
  body->addLayout(inner);
  body->addLayout(TestCountGrid(countStem, withHold));
  body->addStretch(1);
  return frame;
}

QVBoxLayout* TestingColumn() {
  auto* column = new QVBoxLayout;
  // Without hold boxes this frame gets a two-column count grid; the surface frame below passes
  // true and gets three.
  column->addWidget(TestingFrame(
      "fraLotTesting", u"Product Testing "_s, {"fraLotTestType", u"Testing Type"_s, "optLotRandom", "optLotSystematic"},
      {"fraLotPositiveAction", {{"chkLotPositiveActionDispose", u"Dispose product"_s}}}, "txtNLot", false));
  column->addWidget(TestingFrame(
      "fraFCSTesting", u"Food Contact Surface Testing "_s,
      {"fraFCSTestType", u"Testing Type:"_s, "optFCSRandom", "optFCSSystematic"},
      {"fraFCSPositive",
       {{"chkFCSPositiveActionTestLot", u"Test Lot "_s}, {"chkFCSPositiveActionClean", u"Enhanced Cleaning"_s}}},
      "txtNFCS", true));
  column->addStretch(1);
  return column;
}

QGroupBox* SanitationFrame() {
  // The boxes stay centred beside a caption that wraps onto two lines.
  return FieldsFrame("fraSanitation", u"Sanitation Data"_s,
                     {{u"Sequential FCS Positives to trigger enhanced cleaning"_s, "txtFCSTrigger"},
                      {u"Wipe Down Btw Lots Efficiency (0-1):"_s, "txtWipeEff"},
                      {u"End of Day Cleaning Efficiency (0-1):"_s, "txtSSOPEff"},
                      {u"Enhanced Cleaning after FCS positive (0-1):"_s, "txtEnhanceEff"}},
                     Qt::Alignment());
}

}  // namespace

PlantDataPage::PlantDataPage(QWidget* parent) : QWidget(parent) {
  setObjectName(u"ela2PlantData"_s);
  auto* left = new QVBoxLayout;
  left->addWidget(PlantSizeFrame());
  left->addWidget(SanitationFrame());
  // The stretch gathers spare height at the foot of the column, so the frames above are not pulled
  // apart.
  left->addStretch(1);
  TwoColumnPage(*this, left, TestingColumn());
}

}  // namespace torv::ui
