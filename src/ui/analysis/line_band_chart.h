#pragma once
#include <QChartView>
#include <QString>

class QAreaSeries;
class QChart;
class QLineSeries;
class QValueAxis;

namespace torv::ui {

// A chart of one line and a shaded band about it on two value axes, in the
// analysis views' look (AnalysisChart): what the retail curve across
// replications and the running mean both draw. The subclass titles the axes,
// sets their ranges and fills the series.
class LineBandChart : public QChartView {
 public:
  LineBandChart(const QString& objectName, const QString& lineName, const QString& bandName, QWidget* parent);

 protected:
  QChart* chart_;
  QLineSeries* line_;
  QLineSeries* low_;
  QLineSeries* high_;
  QAreaSeries* area_;  // between high_ and low_
  QValueAxis* xAxis_;
  QValueAxis* yAxis_;
};

}  // namespace torv::ui
