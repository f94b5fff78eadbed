#pragma once
// The chart of the Graphs page, grfOutput: one XY scatter of log10
// concentration against cumulative probability, with its two axis titles.
#include <QChartView>
#include <QPointF>
#include <QString>
#include <vector>

class QScatterSeries;
class QValueAxis;

namespace torv::ui {

class GraphChart : public QChartView {
  Q_OBJECT

 public:
  explicit GraphChart(QWidget* parent = nullptr);

  // Loads one data set and shows it. Each point goes to the chart in single
  // precision, as the model hands it over.
  void PlotPoints(const std::vector<double>& x, const std::vector<double>& y, const QString& xTitle,
                  const QString& yTitle);

  // Empties the chart and says why in its title; the axis titles stay.
  void ShowNotDrawn(const QString& reason);

  QList<QPointF> Points() const;
  QString Note() const;
  QString XTitle() const;
  QString YTitle() const;

 Q_SIGNALS:
  // The context menu's "Save Image...": the window asks for the file.
  void saveImageRequested();

 private:
  QScatterSeries* series_;
  QValueAxis* xAxis_;
  QValueAxis* yAxis_;
};

}  // namespace torv::ui
