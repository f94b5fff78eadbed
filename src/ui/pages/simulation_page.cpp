/*
 * Builds the simulation page: run settings, the run button, the log SSR and the calibration choice
 * on the left, the calibration grid on the right. The frame builders return the finished frame and
 * also hand back the controls the page needs later, through references to its member pointers.
 * Those members are therefore set only as the constructor calls the builders, while the run button
 * exists from the initialiser list on. Draws reads the choice straight from its combo box, so no
 * second copy has to be kept in step.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "results/result_grids.h"
#include "ui/pages/controls.h"
#include "ui/pages/pages.h"
#include "ui/run/draws_choice.h"
#include "ui/run/result_grid.h"
#include "ui/window_geometry.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// The three reference parameters are outputs, assigned just before the return. The widgets belong
// to the frame through Qt's parent relation, so the caller gets pointers to use and must not
// delete them.
QGroupBox* SimulationDataFrame(QLineEdit*& seedBox, QComboBox*& drawsBox, QLabel*& lastSeedLabel) {
  QGroupBox* frame = Frame("frmSimulationData", u"Simulation Data"_s);
  QGridLayout* grid = FrameGrid(frame);
  grid->addWidget(Label(u"No. Lots to Simulate:"_s), 0, 0);
  grid->addWidget(TextBox("txtNLots", 90), 0, 1);
  grid->addWidget(Label(u"Output file: "_s), 1, 0);
  grid->addWidget(TextBox("txtOutputFile", 170), 1, 1);
  QLabel* note = WrappingLabel(u"An empty name writes no lot file."_s, "lblOutputFileNote");
  note->setEnabled(false);  // drawn as a quiet hint
  grid->addWidget(note, 2, 1, 1, 2);
  grid->addWidget(Label(u"Output folder:"_s), 3, 0);
  auto* folder = new ElidingLabel("lblOutputFolder");
  // The text can be selected with the mouse, so the path can be copied although it cannot be
  // edited here.
  folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(folder, 3, 1, 1, 2);
  QPushButton* browse = CommandButton("cmdBrowseOutputFolder", u"&Browse\u2026"_s);
  browse->setToolTip(
      u"The folder for the lot file and every export. Until you choose one it is the scenario's own folder "
      "(an untitled scenario's: your Documents folder); a folder you choose stays chosen."_s);
  grid->addWidget(browse, 4, 1, Qt::AlignLeft);
  // The seed is the window's own, not the scenario's: a scenario file does
  // not hold it, and its box is not one of the scenario's fields.
  grid->addWidget(Label(u"Seed:"_s), 5, 0);
  QLineEdit* seed = TextBox("edtSeed", 90);
  seed->setPlaceholderText(u"new each run"_s);
  seed->setToolTip(
      u"Empty: each run takes a new seed. A whole number from 0 to 4294967295 repeats the run it "
      "seeded with the same random numbers, here or with torv-run --seed (and --draws keyed for keyed ones)."_s);
  grid->addWidget(seed, 5, 1, Qt::AlignLeft);
  // Run Model draws as the model is specified unless asked otherwise. The
  // choice sits under the seed, so the frame keeps the width the window's
  // first size gives it.
  QComboBox* draws = DrawsChoice("cboDraws", DrawScheme::Sequential);
  QLabel* drawsLabel = Label(u"Random numbers:"_s, "lblDraws");
  drawsLabel->setBuddy(draws);
  // The tooltip is copied once, so a later change to the combo box's tooltip would not reach the
  // label.
  drawsLabel->setToolTip(draws->toolTip());
  grid->addWidget(drawsLabel, 6, 0);
  grid->addWidget(draws, 6, 1, Qt::AlignLeft);
  grid->addWidget(Label(u"Last run's seed:"_s), 7, 0);
  QLabel* lastSeed = Label(u"none yet"_s, "lblLastSeed");
  lastSeed->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(lastSeed, 7, 1, 1, 2);
  // Spare width goes to column 2. The note, the folder and the last seed span columns 1 and 2 and
  // can use it, while the input boxes stay in column 1.
  grid->setColumnStretch(2, 1);
  seedBox = seed;
  drawsBox = draws;
  lastSeedLabel = lastSeed;
  return frame;
}

// Returns the line for the caller to add to its own layout, and hands back the value label through
// logSSR so that its text can be set later.
QHBoxLayout* LogSSRLine(QLabel*& logSSR) {
  auto* line = new QHBoxLayout;
  line->addWidget(Label(u"Log SSR:"_s, "lblLogSSRcaption"));
  QLabel* value = Label(QString(), "lblLogSSR");
  // The sunken panel and the base colour give this read-only label the look of a text box. The
  // background role shows only because auto-fill is turned on.
  value->setFrameShape(QFrame::StyledPanel);
  value->setFrameShadow(QFrame::Sunken);
  value->setMinimumWidth(110);
  value->setMargin(2);
  value->setAutoFillBackground(true);
  value->setBackgroundRole(QPalette::Base);
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  line->addWidget(value);
  line->addStretch(1);
  logSSR = value;
  return line;
}

// Both buttons are handed back so that the page can read or set the choice. As they share the
// frame as parent, checking one clears the other.
QGroupBox* CalibrationChoiceFrame(QRadioButton*& frankfurters, QRadioButton*& deliMeats) {
  QGroupBox* frame = Frame("fraCalibrationChoice", u"Calibration Choice"_s);
  auto* box = new QVBoxLayout(frame);
  box->setContentsMargins(8, 4, 8, 6);
  frankfurters = OptionButton("optCalibrateFrankfurters", u"Frankfurters"_s);
  deliMeats = OptionButton("optCalibrateDeliMeats", u"RTE Deli Meats"_s);
  box->addWidget(frankfurters);
  box->addWidget(deliMeats);
  return frame;
}

QGroupBox* CalibrationFrame(ResultGrid*& calibration) {
  QGroupBox* frame = Frame("fraCalibration", u"Calibration Basics - Retail LM/g"_s);
  auto* box = new QVBoxLayout(frame);
  box->setContentsMargins(8, 6, 8, 8);
  // The dimensions come from kCalibrationShape, so the widget follows the shape declared with the
  // results and no row or column count is repeated here. The layout gives the grid its parent.
  calibration = new ResultGrid("flxCalibration", kCalibrationShape.Rows, kCalibrationShape.Cols);
  box->addWidget(calibration);
  return frame;
}

}  // namespace

// Valid once the constructor has run, since draws_ is filled in by SimulationDataFrame.
DrawScheme SimulationPage::Draws() const { return ChosenDraws(*draws_); }

SimulationPage::SimulationPage(QWidget* parent) : QWidget(parent), run_(CommandButton("cmdRunModel", u"&Run Model"_s)) {
  setObjectName(u"elaSimulation"_s);
  auto* left = new QVBoxLayout;
  left->setSpacing(10);
  left->addWidget(SimulationDataFrame(seed_, draws_, lastSeed_));
  run_->setToolTip(u"Click button to start the model."_s);
  run_->setMinimumSize(120, 32);
  left->addWidget(run_, 0, Qt::AlignLeft);
  left->addLayout(LogSSRLine(logSSR_));
  left->addWidget(CalibrationChoiceFrame(frankfurters_, deliMeats_));
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  right->addWidget(StaleResultsLabel(), 0, Qt::AlignLeft);
  right->addWidget(CalibrationFrame(calibration_));
  right->addStretch(1);

  // The page scrolls when the window is smaller than its layout.
  auto* page = new QHBoxLayout(ScrollingBody(*this));
  page->setContentsMargins(8, 6, 8, 6);
  page->setSpacing(12);
  // The left column takes the extra width, while the calibration grid's column gets no stretch
  // factor.
  page->addLayout(left, 1);
  page->addLayout(right);
}

}  // namespace torv::ui
