#pragma once
#include <QChartView>
#include <QList>
#include <QString>
#include <QStringList>

#include "analysis/sensitivity.h"

class QBarCategoryAxis;
class QBarSet;
class QHorizontalBarSeries;
class QValueAxis;

namespace torv::ui {

// Horizontal bars, two per input: the change of the output from its base
// value at the input's low value and at its high value, in the order of the
// study's effects: the largest change from the base at the top.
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

 private:
  QHorizontalBarSeries* series_;
  QBarSet* low_;
  QBarSet* high_;
  QBarCategoryAxis* categories_;
  QValueAxis* values_;
};

}  // namespace torv::ui
