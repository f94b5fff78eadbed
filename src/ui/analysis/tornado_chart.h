#pragma once
#include <QChartView>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>

#include "analysis/sensitivity.h"

class QAbstractAxis;
class QBarCategoryAxis;
class QLineSeries;
class QBarSet;
class QHorizontalBarSeries;
class QValueAxis;

namespace torv::ui {

// Horizontal bars, two per input: the change of the output from its base
// value at the input's low value and at its high value, in the order of the
// study's effects: the largest change from the base at the top. Each bar has
// a whisker for the 95% interval of its change, paired seed by seed.
// A whisker on a horizontal bar chart: a line from low to high at `row` with
// a cap of half-height capHalf at each end, on the chart's value and row
// axes, added to `whiskers`. Only the first of them keeps its legend entry,
// `legend`.
void AddWhisker(QChart* chart, QAbstractAxis* values, QAbstractAxis* rows, double low, double high, double row,
                double capHalf, const QString& legend, QList<QLineSeries*>& whiskers);
// Takes the whiskers AddWhisker drew off the chart and empties the list.
void RemoveWhiskers(QChart* chart, QList<QLineSeries*>& whiskers);

// The axes a horizontal bar chart with whiskers takes: the bars' categories
// on the left, their values below, and a hidden row axis on the right that
// places the whiskers on the bars.
void AttachBarAxes(QChart* chart, QHorizontalBarSeries* series, QBarCategoryAxis* categories, QValueAxis* values,
                   QValueAxis* rows, double barWidth);

class TornadoChart : public QChartView {
  Q_OBJECT

 public:
  explicit TornadoChart(QWidget* parent = nullptr);
  void ShowEffects(const analysis::SensitivityResult& result, const QString& output);
  void Clear(const QString& note);

  // The inputs top to bottom, and their bars' values (change from the base)
  // in the same order; an input without a value has 0 there.
  QStringList Categories() const;
  QList<qreal> LowBars() const;
  QList<qreal> HighBars() const;
  // The whiskers on the bars, top to bottom: each end's 95% interval of its
  // paired change (from, to); an end without an interval has none drawn and
  // (0, 0) here.
  QList<QPointF> LowWhiskers() const;
  QList<QPointF> HighWhiskers() const;

 private:
  QHorizontalBarSeries* series_;
  QBarSet* low_;
  QBarSet* high_;
  QBarCategoryAxis* categories_;
  QValueAxis* values_;
  QValueAxis* rows_;  // hidden: a category's place, for the whiskers
  QList<QLineSeries*> whiskers_;
  QList<QPointF> lowWhiskers_, highWhiskers_;

  void RemoveWhiskers();
  void AddWhisker(const std::optional<analysis::Interval>& band, double row);
};

}  // namespace torv::ui
