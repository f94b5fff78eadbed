#pragma once
#include <QChartView>
#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

#include "analysis/summary_statistics.h"
#include "ui/analysis/line_band_chart.h"

class QAreaSeries;
class QLineSeries;
class QValueAxis;

namespace torv::ui {

// A statistic's running mean over the replications: the mean of the values
// defined among the first r replications at each r = 1..R, and the band of
// its 95% interval (Student's t) from the second defined value on. A set in
// which the statistic has no value at all shows a note instead.
class RunningMeanChart : public LineBandChart {
  Q_OBJECT

 public:
  explicit RunningMeanChart(QWidget* parent = nullptr);
  // `running` as analysis::RunningMean gives it, of the statistic `name`.
  void ShowRunning(const std::vector<analysis::RunningPoint>& running, const QString& name);
  void Clear(const QString& note);
  // What is drawn: (r, mean), and the band's ends (r, low) and (r, high).
  QList<QPointF> Mean() const;
  QList<QPointF> Low() const;
  QList<QPointF> High() const;
  // The note shown instead of a chart; empty while a chart is drawn.
  QString Note() const;
};

}  // namespace torv::ui
