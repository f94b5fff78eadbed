// The window's displays of the single run: the four result grids, the
// calibration grid's product and the graph.
#include <QLabel>
#include <QRadioButton>
#include <vector>

#include "results/grid_captions.h"
#include "ui/field_binding.h"
#include "ui/main_window.h"
#include "ui/run/graph_chart.h"
#include "ui/run/result_grid.h"
#include "ui/ui_text.h"

namespace torv::ui {

void MainWindow::LayOutGrids() {
  WriteGridCaptions(grids_);
  const struct {
    ResultGrid* Grid;
    const GridShape& Shape;
    const TextGrid& Captions;
  } layouts[] = {{flxCalibration_, kCalibrationShape, grids_.flxCalibration},
                 {flxOutputStats_, kOutputStatsShape, grids_.flxOutputStats},
                 {flxContingency_, kContingencyShape, grids_.flxContingency},
                 {flxContingencyLag_, kContingencyShape, grids_.flxContingencyLag}};
  for (const auto& layout : layouts) {
    layout.Grid->Reset();
    for (int c = 0; c < layout.Shape.Cols; ++c) layout.Grid->SetColWidthTwips(c, layout.Shape.WidthsTwips[c]);
    layout.Grid->ShowTexts(layout.Captions);
    layout.Grid->WidenForTexts();
  }
}

// The grids on screen are the master copy of their texts (the log SSR reads
// the targets shown, whatever was pasted there), so the engine's copy is
// refreshed from them before it is used.
void MainWindow::PullGridTexts() {
  grids_.flxCalibration = flxCalibration_->Texts();
  grids_.flxOutputStats = flxOutputStats_->Texts();
  grids_.flxContingency = flxContingency_->Texts();
  grids_.flxContingencyLag = flxContingencyLag_->Texts();
}

void MainWindow::ShowCalibrationGrid() {
  flxCalibration_->ShowTexts(grids_.flxCalibration);
  lblLogSSR_->setText(Qs(grids_.lblLogSSR));
}

void MainWindow::ShowGrids() {
  ShowCalibrationGrid();
  flxOutputStats_->ShowTexts(grids_.flxOutputStats);
  flxContingency_->ShowTexts(grids_.flxContingency);
  flxContingencyLag_->ShowTexts(grids_.flxContingencyLag);
}

void MainWindow::SelectCalibrationOption(CalibrationProduct product) {
  QRadioButton* option =
      product == CalibrationProduct::Frankfurters ? optCalibrateFrankfurters_ : optCalibrateDeliMeats_;
  SetOptionSelected(*option, true);
  CalibrationOptionClicked(product);
}

void MainWindow::CalibrationOptionClicked(CalibrationProduct product) {
  PullGridTexts();
  SelectCalibrationProduct(grids_, product);
  ShowCalibrationGrid();
  // The targets on the retail curve follow the product.
  if (runs_->Shown() && optGraphLMRetail_->isChecked()) DrawGraph();
}

void MainWindow::DrawGraph() {
  GraphChoice choice = GraphChoice::None;
  if (optGraphLMRetail_->isChecked()) choice = GraphChoice::LMRetail;
  else if (optGraphLsppFCS_->isChecked()) choice = GraphChoice::LsppFCS;
  // Before the first run the chart says how to get a curve.
  const std::optional<ShownRun>& shown = runs_->Shown();
  if (!shown) {
    grfOutput_->ShowPlaceholder();
    return;
  }
  ShowCurve(shown->Curve(choice), choice);
}

// The retail curve carries the calibration targets as the grid shows them.
void MainWindow::ShowCurve(const std::optional<CurvePoints>& curve, GraphChoice choice) {
  if (!curve) return;
  std::vector<ChartMark> targets;
  if (choice == GraphChoice::LMRetail) targets = CalibrationTargetMarks(flxCalibration_->Texts());
  grfOutput_->ShowCurve(*curve, targets);
}

}  // namespace torv::ui
