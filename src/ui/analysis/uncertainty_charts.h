#pragma once
// The charts of the Uncertainty view: the retail concentration's cumulative
// distribution over the samples as an envelope, the inputs' rank
// correlations with an output as a tornado, and with a posterior, each
// input's histogram, the kept samples of two inputs as a scatter and the
// retail percentiles' posterior predictive beside the targets.
#include <QChartView>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "analysis/uncertainty.h"

class QAreaSeries;
class QBarCategoryAxis;
class QBarSet;
class QCategoryAxis;
class QHorizontalBarSeries;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace torv::ui {

// At each retail concentration (log10 on the x axis), the cumulative share
// of lots at or below it: the median over the samples as a line, the 25-75%
// and 2.5-97.5% of the samples as two bands about it.
class EcdfEnvelopeChart : public QChartView {
  Q_OBJECT

 public:
  explicit EcdfEnvelopeChart(QWidget* parent = nullptr);
  // `samples` names what the envelope is over ("40 samples").
  void ShowEnvelope(const analysis::EcdfEnvelope& ecdf, const QString& samples);
  void Clear(const QString& note);
  // (log10 concentration, share) of each line.
  QList<QPointF> Median() const;
  QList<QPointF> Outer(bool high) const;
  QList<QPointF> Inner(bool high) const;

 private:
  QLineSeries* median_;
  QLineSeries* outerLow_;
  QLineSeries* outerHigh_;
  QLineSeries* innerLow_;
  QLineSeries* innerHigh_;
  QAreaSeries* outer_;
  QAreaSeries* inner_;
  QValueAxis* xAxis_;
  QValueAxis* yAxis_;
};

// One bar per input: its Spearman rank correlation with the output over the
// samples, the strongest at the top, with its 95% interval as a whisker.
class RankTornadoChart : public QChartView {
  Q_OBJECT

 public:
  explicit RankTornadoChart(QWidget* parent = nullptr);
  // The entries of `output`, in their order (strongest first).
  void ShowCorrelations(const std::vector<analysis::TornadoEntry>& entries, const QString& output);
  void Clear(const QString& note);
  // Top to bottom: the inputs' controls, their correlations and intervals.
  QStringList Inputs() const { return inputs_; }
  QList<qreal> Bars() const;
  QList<QPointF> Whiskers() const { return whiskerEnds_; }

 private:
  void RemoveWhiskers();
  QHorizontalBarSeries* series_;
  QBarSet* bars_;
  QBarCategoryAxis* categories_;
  QValueAxis* values_;
  QValueAxis* rows_;  // hidden: a category's place, for the whiskers
  QList<QLineSeries*> whiskers_;
  QStringList inputs_;
  QList<QPointF> whiskerEnds_;
};

// One input's posterior: its weighted histogram, with its median and 95%
// interval as lines and in the title.
class PosteriorHistogramChart : public QChartView {
  Q_OBJECT

 public:
  explicit PosteriorHistogramChart(QWidget* parent = nullptr);
  void ShowInput(const analysis::PosteriorInput& input);
  void Clear(const QString& note);
  QList<QPointF> Outline() const;
  // The x of the median and interval lines, in that order; none drawn: empty.
  QList<qreal> Marks() const;

 private:
  QLineSeries* top_;
  QLineSeries* base_;
  QAreaSeries* bars_;
  QList<QLineSeries*> marks_;
  QValueAxis* xAxis_;
  QValueAxis* yAxis_;
};

// The kept samples of two inputs, each a dot whose area goes with its weight.
class PosteriorScatterChart : public QChartView {
  Q_OBJECT

 public:
  explicit PosteriorScatterChart(QWidget* parent = nullptr);
  void ShowPair(const std::vector<std::vector<double>>& points, const std::vector<double>& weights, int x, int y,
                const QString& xName, const QString& yName);
  void Clear(const QString& note);
  QList<QPointF> Points() const;

 private:
  QScatterSeries* dots_;
  QValueAxis* xAxis_;
  QValueAxis* yAxis_;
};

// The retail percentiles' posterior predictive beside the calibration
// targets, a column each: the predictive median as a dot with its 95%
// interval as a whisker, and the target as a square, on a log10 axis of the
// concentration. A value not above 0 has no place on that axis and is not
// drawn; a whisker whose 2.5% point is 0 runs down to the axis.
class PredictiveChart : public QChartView {
  Q_OBJECT

 public:
  // One retail percentile, in cfu/g.
  struct Row {
    QString Name;  // "Retail 80th"
    std::optional<double> Median, Low, High, Target;
  };

  explicit PredictiveChart(QWidget* parent = nullptr);
  // The rows left to right.
  void ShowRows(const std::vector<Row>& rows);
  void Clear(const QString& note);
  // What is drawn: the columns' labels, left to right; (column, log10 of
  // the median) and (column, log10 of the target) of each column that has
  // one; each whisker from its low end to its high end.
  QStringList Columns() const { return columns_; }
  QList<QPointF> Medians() const;
  QList<QPointF> Targets() const;
  QList<QLineF> Whiskers() const { return whiskerLines_; }

 private:
  void RemoveWhiskers();
  QScatterSeries* medians_;
  QScatterSeries* targets_;
  QCategoryAxis* xAxis_;
  QValueAxis* yAxis_;
  QList<QLineSeries*> whiskers_;
  QList<QLineF> whiskerLines_;
  QStringList columns_;
};

}  // namespace torv::ui
