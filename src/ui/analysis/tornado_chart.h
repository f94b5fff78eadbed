#pragma once
#include <QChartView>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>

#include "analysis/sensitivity.h"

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
