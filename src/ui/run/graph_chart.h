#pragma once
// The chart of the Graphs page, grfOutput: one XY scatter of log10
// concentration against cumulative probability, with its two axis titles.
// Before any run it says how to get a curve; after one it shows the run's
// curve, says when it was thinned for the screen, marks the share of values
// at zero (which the log axis cannot show) and may carry the calibration
// targets.
#include <QChartView>
#include <QPointF>
#include <QString>
#include <vector>

#include "results/graph_curve.h"

class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace torv::ui {

// What the chart shows before any run.
inline constexpr const char* kChartPlaceholder = "Run the model to see the curve";

class GraphChart : public QChartView {
  Q_OBJECT

 public:
  explicit GraphChart(QWidget* parent = nullptr);

  // No axes and no points, only the line that says a run draws the curve.
  void ShowPlaceholder();

  // A run's curve as GraphCurve gives it: titles, points, the share of values
  // at zero as a bar at the axis's left end, a note when the points were
  // thinned, and the targets as points of their own (empty for none).
  void ShowCurve(const CurvePoints& curve, const std::vector<ChartMark>& targets = {});

  // Loads one data set and shows it. Each point goes to the chart in single
  // precision, as the model hands it over.
  void PlotPoints(const std::vector<double>& x, const std::vector<double>& y, const QString& xTitle,
                  const QString& yTitle);

  QList<QPointF> Points() const;
  QList<QPointF> TargetPoints() const;
  // The bar of values at zero: from (left end, 0) to (left end, share); empty
  // when no value is zero.
  QList<QPointF> ZeroMark() const;
  // The line above the chart ("100,000 values, thinned to 3,412 points for
  // display"), or empty.
  QString Note() const;
  // The text shown instead of a chart, or empty once a curve is shown.
  QString Placeholder() const;
  QString XTitle() const;
  QString YTitle() const;
  // The names the legend gives the marks ("Calibration targets", "33.0% of
  // values at 0 (off the log axis)"); the curve itself has none.
  QStringList LegendTexts() const;

 Q_SIGNALS:
  // The context menu's "Save Image...": the window asks for the file.
  void saveImageRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetRange(const QList<QPointF>& points, const QList<QPointF>& more);
  void ShowAxes(bool shown);

  QScatterSeries* series_;
  QScatterSeries* targets_;
  QLineSeries* zeros_;
  QValueAxis* xAxis_;
  QValueAxis* yAxis_;
  QLabel* placeholder_;
};

}  // namespace torv::ui
