#pragma once
#include <QChartView>
#include <QList>
#include <QPointF>
#include <QString>

#include "analysis/replications.h"
#include "ui/analysis/line_band_chart.h"

class QAreaSeries;
class QLineSeries;
class QValueAxis;

namespace torv::ui {

// The retail curve across replications: the median LM at retail at each
// cumulative probability, and the band between the 2.5% and 97.5% points.
// Concentrations of 0 are not drawn on the log axis; the band reaches to the
// axis's left edge where its low side is 0.
class CurveBandChart : public LineBandChart {
  Q_OBJECT

 public:
  explicit CurveBandChart(QWidget* parent = nullptr);
  void ShowBand(const analysis::CurveBand& band, int replications);
  void Clear(const QString& note);
  QList<QPointF> Median() const;
  QList<QPointF> Low() const;
  QList<QPointF> High() const;
};

}  // namespace torv::ui
