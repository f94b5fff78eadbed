/*
 * Draws the results of an uncertainty analysis in five charts: an envelope of cumulative
 * distributions, rank correlations, a posterior histogram, a scatter of weighted samples, and
 * predictive intervals beside their targets. Each constructor builds the lasting series and axes
 * once; a Show method then replaces their points, or calls Clear with a note when there is nothing
 * to draw. Clear shows the note as the title and hides the legend, and a successful Show undoes
 * both. Whiskers and marker lines are made anew on each call, so the old ones must be taken off
 * the chart and deleted first. Concentrations are plotted as log10, which leaves out values that
 * are not above 0.
 */
#include "ui/analysis/uncertainty_charts.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/analysis/tornado_chart.h"
#include "ui/analysis/view_parts.h"
#include "ui/pages/parameter_table.h"
#include "ui/ui_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// With one bar per category, the bar's middle is the row itself, so whiskers here need no offset,
// unlike those of the two-bar tornado.
constexpr double kBarWidth = 0.6;
constexpr double kCapHalf = kBarWidth / 6;
constexpr int kLongestCategory = 38;
// Low enough for the view's results to keep the charts in view on a small
// screen; the view gives them more when it has the room.
constexpr int kLeastChartHeight = 140;

QString ShortCaption(const QString& caption) {
  if (caption.size() <= kLongestCategory) return caption;
  // Keeps 18 characters from the front and 19 from the back around the ellipsis, 38 in all.
  const int half = (kLongestCategory - 1) / 2;
  return caption.left(half) + u"\u2026"_s + caption.right(kLongestCategory - 1 - half);
}

void Attach(QChart* chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y) {
  // The series must be in the chart before it can attach to the chart's axes.
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
}

// A range a little wider than [low, high], and some range when it is a point.
void SetPaddedRange(QValueAxis* axis, double low, double high) {
  // Infinite ends would make the span and the tick step meaningless, so a plain 0 to 1 stands in.
  if (!std::isfinite(low) || !std::isfinite(high)) {
    axis->setRange(0, 1);
    return;
  }
  // A single point at 5 gets a span of 5 and the range 4.75 to 5.25; one at 0 gets a span of 1, so
  // the range is not empty and the logarithm below has a positive argument.
  const double span = high > low ? high - low : std::max(1.0, std::fabs(low));
  axis->setRange(low - 0.05 * span, high + 0.05 * span);
  // Ticks at whole multiples of 1, 2 or 5 times a power of ten, counted from
  // 0, so the one at 0 reads 0 and not a rounding error beside it.
  const double rough = 1.1 * span / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  // Rounds up to the next step, so the axis holds no more than about five intervals. For 0 to 10
  // the rough step is 2.2 and the power 1, which gives a step of 5 and ticks at 0, 5 and 10.
  const double step = rough <= power       ? power
                      : rough <= 2 * power ? 2 * power
                      : rough <= 5 * power ? 5 * power
                                           : 10 * power;
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(step);
}

QAreaSeries* Band(QLineSeries* high, QLineSeries* low, const QString& name, const QColor& fill) {
  // The area keeps following its two lines, so replacing their points later redraws the band; the
  // lines themselves are not added to the chart.
  auto* area = new QAreaSeries(high, low);
  area->setName(name);
  area->setBrush(fill);
  area->setPen(QPen(fill.darker(130), 0.5));
  return area;
}

}  // namespace

// ---- The cumulative distribution's envelope

EcdfEnvelopeChart::EcdfEnvelopeChart(QWidget* parent)
    : QChartView(parent),
      median_(new QLineSeries),
      outerLow_(new QLineSeries),
      outerHigh_(new QLineSeries),
      innerLow_(new QLineSeries),
      innerHigh_(new QLineSeries),
      outer_(Band(outerHigh_, outerLow_, u"2.5% to 97.5% of samples"_s, QColor(70, 130, 200, 60))),
      inner_(Band(innerHigh_, innerLow_, u"25% to 75% of samples"_s, QColor(70, 130, 200, 130))),
      xAxis_(new QValueAxis),
      yAxis_(new QValueAxis) {
  QChart* chart = AnalysisChart(*this, u"grfUncertaintyEcdf"_s);
  median_->setName(u"Median"_s);
  median_->setPen(QPen(QColor(20, 50, 120), 1.5));
  chart->addAxis(xAxis_, Qt::AlignBottom);
  chart->addAxis(yAxis_, Qt::AlignLeft);
  // Series are drawn in the order they are added: the wide band first, the narrow one over it and
  // the median on top.
  for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(outer_), static_cast<QAbstractSeries*>(inner_),
                             static_cast<QAbstractSeries*>(median_)})
    Attach(chart, s, xAxis_, yAxis_);
  xAxis_->setTitleText(u"log10 Lm Conc (cfu/gm) at Retail"_s);
  xAxis_->setLabelFormat(u"%.0f"_s);
  yAxis_->setTitleText(u"Cumulative share of lots"_s);
  yAxis_->setRange(0, 1);
  yAxis_->setTickCount(6);
  yAxis_->setLabelFormat(u"%.1f"_s);
  setChart(chart);
  setMinimumHeight(kLeastChartHeight);
}

// The percentile vectors are read at X's indexes, so each must be at least as long as X. X holds
// plain concentrations; the log is taken here.
void EcdfEnvelopeChart::ShowEnvelope(const analysis::EcdfEnvelope& ecdf, const QString& samples) {
  QList<QPointF> median, outerLow, outerHigh, innerLow, innerHigh;
  double smallest = std::numeric_limits<double>::infinity(), largest = -smallest;
  for (size_t k = 0; k < ecdf.X.size(); ++k) {
    // Written as a negated comparison so that NaN is dropped along with 0 and negative values,
    // none of which has a place on a log axis.
    if (!(ecdf.X[k] > 0) || !std::isfinite(ecdf.X[k])) continue;
    const double x = std::log10(ecdf.X[k]);
    smallest = std::min(smallest, x);
    largest = std::max(largest, x);
    median.append({x, ecdf.Median[k]});
    outerLow.append({x, ecdf.P025[k]});
    outerHigh.append({x, ecdf.P975[k]});
    innerLow.append({x, ecdf.P25[k]});
    innerHigh.append({x, ecdf.P75[k]});
  }
  if (median.isEmpty()) {
    Clear(u"No lot reached retail with Lm above 0 in any sample."_s);
    return;
  }
  median_->replace(median);
  outerLow_->replace(outerLow);
  outerHigh_->replace(outerHigh);
  innerLow_->replace(innerLow);
  innerHigh_->replace(innerHigh);
  median_->setName(u"Median of %1"_s.arg(samples));
  // Widens to whole powers of ten: -1.3 to 2.4 becomes -2 to 3. If all points lie at exactly 2,
  // the range is 2 to 3 and not empty.
  const double from = std::floor(smallest), to = std::max(from + 1, std::ceil(largest));
  xAxis_->setRange(from, to);
  xAxis_->setTickType(QValueAxis::TicksDynamic);
  xAxis_->setTickAnchor(0);
  // One tick per power of ten up to ten of them, then fewer: a range of 13 gets a tick at every
  // second one. The step stays whole, as the labels have no decimals.
  xAxis_->setTickInterval(std::max(1.0, std::ceil((to - from) / 10)));
  chart()->setTitle(QString());
  chart()->legend()->setVisible(true);
}

void EcdfEnvelopeChart::Clear(const QString& note) {
  // Emptying the edge lines empties the two bands as well, since they are spanned between them.
  for (QLineSeries* s : {median_, outerLow_, outerHigh_, innerLow_, innerHigh_}) s->clear();
  xAxis_->setRange(0, 1);
  chart()->setTitle(note);
  chart()->legend()->setVisible(false);
}

QList<QPointF> EcdfEnvelopeChart::Median() const { return median_->points(); }
QList<QPointF> EcdfEnvelopeChart::Outer(bool high) const { return (high ? outerHigh_ : outerLow_)->points(); }
QList<QPointF> EcdfEnvelopeChart::Inner(bool high) const { return (high ? innerHigh_ : innerLow_)->points(); }

// ---- The rank correlations as a tornado

RankTornadoChart::RankTornadoChart(QWidget* parent)
    : QChartView(parent),
      series_(new QHorizontalBarSeries),
      bars_(new QBarSet(u"Spearman rank correlation"_s)),
      categories_(new QBarCategoryAxis),
      values_(new QValueAxis),
      rows_(new QValueAxis) {
  QChart* chart = AnalysisChart(*this, u"grfUncertaintyTornado"_s);
  bars_->setColor(QColor(70, 130, 200));
  series_->append(bars_);
  AttachBarAxes(chart, series_, categories_, values_, rows_, kBarWidth);
  // A rank correlation lies between -1 and 1, so the range is fixed and charts of different
  // outputs can be compared by eye. Nine ticks put one at every 0.25, which two decimals show
  // exactly.
  values_->setRange(-1, 1);
  values_->setTickCount(9);
  values_->setLabelFormat(u"%.2f"_s);
  setChart(chart);
  setMinimumHeight(kLeastChartHeight);
}

// The drawn lines and the list of their ends describe the same whiskers, so they are emptied
// together.
void RankTornadoChart::RemoveWhiskers() {
  torv::ui::RemoveWhiskers(chart(), whiskers_);
  whiskerEnds_.clear();
}

void RankTornadoChart::ShowCorrelations(const std::vector<analysis::TornadoEntry>& entries, const QString& output) {
  RemoveWhiskers();
  bars_->remove(0, bars_->count());
  categories_->clear();
  inputs_.clear();
  if (entries.empty()) {
    Clear(
        u"No input has a rank correlation with \"%1\": it needs 4 samples with a value, not all alike."_s.arg(output));
    return;
  }
  // A horizontal bar series draws its first category at the bottom, so the
  // strongest goes in last.
  const int rows = static_cast<int>(entries.size());
  // Centres category i on height i, where its whisker is drawn; two entries give -0.5 to 1.5.
  rows_->setRange(-0.5, rows - 0.5);
  QStringList names;
  QList<qreal> values;
  int row = 0;
  for (auto e = entries.rbegin(); e != entries.rend(); ++e, ++row) {
    const analysis::RankCorrelation& r = e->Correlation;
    names << ShortCaption(ParameterTable::CaptionOf(e->Input));
    values << r.Rho;
    // Keeps the full control name, not the shortened caption, and prepends because the loop starts
    // at the bottom row.
    inputs_.prepend(Qs(e->Input));
    whiskerEnds_.prepend(QPointF(r.Low, r.High));
    AddWhisker(chart(), values_, rows_, r.Low, r.High, row, kCapHalf, u"95% interval"_s, whiskers_);
  }
  // The category axis needs distinct names. A repeat at index i gets i zero-width spaces, which do
  // not show, so equal captions at 0, 2 and 5 end up with none, two and five.
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names.indexOf(names[i]) != i) names[i] += QString(i, QChar(0x200B));
  categories_->append(names);
  bars_->append(values);
  values_->setRange(-1, 1);
  values_->setTitleText(u"Rank correlation with %1 over the samples"_s.arg(output));
  chart()->setTitle(QString());
  chart()->legend()->setVisible(true);
}

void RankTornadoChart::Clear(const QString& note) {
  RemoveWhiskers();
  bars_->remove(0, bars_->count());
  categories_->clear();
  inputs_.clear();
  values_->setTitleText(QString());
  chart()->setTitle(note);
  chart()->legend()->setVisible(false);
}

QList<qreal> RankTornadoChart::Bars() const {
  QList<qreal> out;
  // The last bar is the top one, so this gives the strongest first, in the same order as inputs_.
  for (int i = bars_->count() - 1; i >= 0; --i) out << bars_->at(i);
  return out;
}

// ---- A posterior's histogram

PosteriorHistogramChart::PosteriorHistogramChart(QWidget* parent)
    : QChartView(parent),
      top_(new QLineSeries),
      base_(new QLineSeries),
      bars_(Band(top_, base_, u"Posterior density"_s, QColor(70, 130, 200, 140))),
      xAxis_(new QValueAxis),
      yAxis_(new QValueAxis) {
  QChart* chart = AnalysisChart(*this, u"grfUncertaintyPosterior"_s);
  chart->addAxis(xAxis_, Qt::AlignBottom);
  chart->addAxis(yAxis_, Qt::AlignLeft);
  Attach(chart, bars_, xAxis_, yAxis_);
  yAxis_->setTitleText(u"Density"_s);
  yAxis_->setLabelFormat(u"%.3g"_s);
  xAxis_->setLabelFormat(u"%.3g"_s);
  setChart(chart);
  setMinimumHeight(kLeastChartHeight);
}

void PosteriorHistogramChart::ShowInput(const analysis::PosteriorInput& input) {
  // The marks belong to the previous input and are made per call, so they go before anything else.
  // The chart gives up ownership on removal, hence the delete.
  for (QLineSeries* line : marks_) {
    chart()->removeSeries(line);
    delete line;
  }
  marks_.clear();
  const analysis::Histogram& h = input.Shape;
  // There must be at least one bin, and one more edge than densities; the loop below reads Edges[k
  // + 1] and relies on it.
  if (h.Edges.size() < 2 || h.Density.size() + 1 != h.Edges.size()) {
    Clear(u"No kept sample gives \"%1\" a histogram."_s.arg(ParameterTable::CaptionOf(input.Control)));
    return;
  }
  // The outline of the bars, as steps.
  QList<QPointF> top, base;
  double tallest = 0;
  for (size_t k = 0; k < h.Density.size(); ++k) {
    // Two points per bin make its flat top, and the jump to the next bin makes the step. Edges 0,
    // 1, 2 with densities 3 and 5 give (0,3), (1,3), (1,5), (2,5).
    top << QPointF(h.Edges[k], h.Density[k]) << QPointF(h.Edges[k + 1], h.Density[k]);
    tallest = std::max(tallest, h.Density[k]);
  }
  base << QPointF(h.Edges.front(), 0) << QPointF(h.Edges.back(), 0);
  top_->replace(top);
  base_->replace(base);
  SetPaddedRange(xAxis_, h.Edges.front(), h.Edges.back());
  // The headroom of a tenth leaves space for the marks, which rise to 1.05 times the tallest bar.
  // With no density above 0, both use 1.
  yAxis_->setRange(0, tallest > 0 ? tallest * 1.1 : 1);
  const QString caption = ParameterTable::CaptionOf(input.Control);
  xAxis_->setTitleText(caption);
  // The two ends of the interval share one legend entry: the upper one has an empty name, which
  // hides its marker below.
  const std::pair<std::optional<double>, QString> lines[] = {
      {input.Median, u"Median"_s}, {input.P025, u"95% interval"_s}, {input.P975, QString()}};
  for (const auto& [at, name] : lines) {
    if (!at) continue;
    auto* line = new QLineSeries;
    *line << QPointF(*at, 0) << QPointF(*at, tallest > 0 ? tallest * 1.05 : 1);
    line->setPen(QPen(name == u"Median"_s ? QColor(20, 50, 120) : QColor(200, 90, 30), 1.5,
                      name == u"Median"_s ? Qt::SolidLine : Qt::DashLine));
    // The line must be in the chart before its legend markers can be looked up.
    Attach(chart(), line, xAxis_, yAxis_);
    if (name.isEmpty())
      for (QLegendMarker* marker : chart()->legend()->markers(line)) marker->setVisible(false);
    else line->setName(name);
    marks_ << line;
  }
  auto text = [](const std::optional<double>& v) { return v ? ShortNumber(*v) : u"no value"_s; };
  chart()->setTitle(u"%1: median %2, 95% interval %3 to %4"_s.arg(ShortCaption(caption), text(input.Median),
                                                                  text(input.P025), text(input.P975)));
  chart()->legend()->setVisible(true);
}

void PosteriorHistogramChart::Clear(const QString& note) {
  for (QLineSeries* line : marks_) {
    chart()->removeSeries(line);
    delete line;
  }
  marks_.clear();
  top_->clear();
  base_->clear();
  chart()->setTitle(note);
  chart()->legend()->setVisible(false);
}

QList<QPointF> PosteriorHistogramChart::Outline() const { return top_->points(); }

QList<qreal> PosteriorHistogramChart::Marks() const {
  QList<qreal> out;
  // Each mark is vertical, so its first point holds the value. The order is median, lower end,
  // upper end, with missing ones left out.
  for (QLineSeries* line : marks_) out << line->at(0).x();
  return out;
}

// ---- Two inputs' kept samples

PosteriorScatterChart::PosteriorScatterChart(QWidget* parent)
    : QChartView(parent), dots_(new QScatterSeries), xAxis_(new QValueAxis), yAxis_(new QValueAxis) {
  QChart* chart = AnalysisChart(*this, u"grfUncertaintyScatter"_s);
  chart->addAxis(xAxis_, Qt::AlignBottom);
  chart->addAxis(yAxis_, Qt::AlignLeft);
  dots_->setName(u"Kept samples (area by weight)"_s);
  dots_->setColor(QColor(70, 130, 200, 150));
  dots_->setBorderColor(QColor(20, 50, 120));
  dots_->setMarkerSize(8);
  Attach(chart, dots_, xAxis_, yAxis_);
  xAxis_->setLabelFormat(u"%.3g"_s);
  yAxis_->setLabelFormat(u"%.3g"_s);
  setChart(chart);
  setMinimumHeight(kLeastChartHeight);
}

// Here x and y are positions within each point and must not be negative, as only the upper end is
// checked. Samples without a positive weight, or too short for either position, are skipped.
void PosteriorScatterChart::ShowPair(const std::vector<std::vector<double>>& points, const std::vector<double>& weights,
                                     int x, int y, const QString& xName, const QString& yName) {
  dots_->clear();
  double heaviest = 0;
  for (double w : weights) heaviest = std::max(heaviest, w);
  QList<QPointF> kept;
  QList<double> shares;
  // Starts with the ends the wrong way round, so the first kept point sets all four.
  double xLow = std::numeric_limits<double>::infinity(), xHigh = -xLow, yLow = xLow, yHigh = -xLow;
  for (size_t i = 0; i < points.size() && i < weights.size(); ++i) {
    if (!(weights[i] > 0) || x >= static_cast<int>(points[i].size()) || y >= static_cast<int>(points[i].size()))
      continue;
    const QPointF p(points[i][x], points[i][y]);
    kept << p;
    // A kept weight is above 0, so heaviest is too, and the share lies above 0 and up to 1. A
    // share of 1 gives a dot of size 18 and a share of 0.25 one of 10.5; the least size of 3 keeps
    // light samples visible.
    shares << weights[i] / heaviest;
    xLow = std::min(xLow, p.x());
    xHigh = std::max(xHigh, p.x());
    yLow = std::min(yLow, p.y());
    yHigh = std::max(yHigh, p.y());
  }
  if (kept.isEmpty()) {
    Clear(u"No sample was kept."_s);
    return;
  }
  // Sizes are set by point index, so the points must be in place before them.
  dots_->replace(kept);
  // The dot's area goes with the weight: its diameter with the root.
  for (int i = 0; i < kept.size(); ++i)
    dots_->setPointConfiguration(i, QXYSeries::PointConfiguration::Size, 3.0 + 15.0 * std::sqrt(shares[i]));
  SetPaddedRange(xAxis_, xLow, xHigh);
  SetPaddedRange(yAxis_, yLow, yHigh);
  xAxis_->setTitleText(xName);
  yAxis_->setTitleText(yName);
  chart()->setTitle(QString());
  chart()->legend()->setVisible(true);
}

void PosteriorScatterChart::Clear(const QString& note) {
  dots_->clear();
  xAxis_->setTitleText(QString());
  yAxis_->setTitleText(QString());
  chart()->setTitle(note);
  chart()->legend()->setVisible(false);
}

QList<QPointF> PosteriorScatterChart::Points() const { return dots_->points(); }

// ---- The posterior predictive beside the targets

namespace {

// In columns: a cap reaches 0.12 to each side of its column's middle, and columns are 1 apart.
constexpr double kWhiskerCapHalf = 0.12;

std::optional<double> Log10IfPositive(const std::optional<double>& value) {
  // A missing, zero, negative or non-finite value has no place on the log axis and becomes no
  // value: 1000 gives 3, and 0 gives none.
  if (!value || !(*value > 0) || !std::isfinite(*value)) return std::nullopt;
  return std::log10(*value);
}

}  // namespace

PredictiveChart::PredictiveChart(QWidget* parent)
    : QChartView(parent),
      medians_(new QScatterSeries),
      targets_(new QScatterSeries),
      xAxis_(new QCategoryAxis),
      yAxis_(new QValueAxis) {
  QChart* chart = AnalysisChart(*this, u"grfUncertaintyPredictive"_s);
  chart->addAxis(xAxis_, Qt::AlignBottom);
  chart->addAxis(yAxis_, Qt::AlignLeft);
  medians_->setName(u"Predictive median"_s);
  medians_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  medians_->setMarkerSize(9);
  medians_->setColor(QColor(20, 50, 120));
  medians_->setBorderColor(QColor(20, 50, 120));
  targets_->setName(u"Calibration target"_s);
  targets_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
  targets_->setMarkerSize(10);
  targets_->setColor(QColor(230, 120, 40));
  targets_->setBorderColor(QColor(140, 60, 10));
  chart->addSeries(medians_);
  chart->addSeries(targets_);
  for (QScatterSeries* s : {medians_, targets_}) {
    s->attachAxis(xAxis_);
    s->attachAxis(yAxis_);
  }
  xAxis_->setTitleText(u"Retail percentile"_s);
  xAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
  // Category axis labels fill the stretch from the previous category's end to their own. Starting
  // at -0.5 and ending column k at k + 0.5 centres its label on k, where its dots are.
  xAxis_->setStartValue(-0.5);
  yAxis_->setTitleText(u"log10 Lm (cfu/g)"_s);
  yAxis_->setLabelFormat(u"%.0f"_s);
  setChart(chart);
  setMinimumHeight(kLeastChartHeight);
  // Works through chart(), so it must come after setChart.
  Clear(u"No posterior predictive yet."_s);
}

void PredictiveChart::RemoveWhiskers() {
  torv::ui::RemoveWhiskers(chart(), whiskers_);
  whiskerLines_.clear();
}

void PredictiveChart::ShowRows(const std::vector<Row>& rows) {
  // Also removes the old column labels and names, since the rows below append to both.
  Clear(QString());
  QList<QPointF> medians, targets;
  struct Whisker {
    double Column;
    // Stays empty when the low end has no log, because the bottom of the axis, where such a
    // whisker must start, is known only after all rows are read.
    std::optional<double> Low;
    double High;
  };
  std::vector<Whisker> whiskers;
  double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
  auto reach = [&](double v) {
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  };
  for (size_t k = 0; k < rows.size(); ++k) {
    const Row& row = rows[k];
    const double column = static_cast<double>(k);
    columns_ << row.Name;
    if (const std::optional<double> m = Log10IfPositive(row.Median)) {
      medians << QPointF(column, *m);
      reach(*m);
    }
    if (const std::optional<double> t = Log10IfPositive(row.Target)) {
      targets << QPointF(column, *t);
      reach(*t);
    }
    // The upper end decides whether there is a whisker at all; a low end that is missing or 0 only
    // costs it the lower cap.
    if (const std::optional<double> high = Log10IfPositive(row.High)) {
      const std::optional<double> low = Log10IfPositive(row.Low);
      whiskers.push_back({column, low, *high});
      reach(*high);
      if (low) reach(*low);
    }
  }
  if (medians.isEmpty() && targets.isEmpty()) {
    Clear(u"No retail percentile has a predictive median or a target above 0."_s);
    return;
  }
  // Whole powers of ten around everything drawn: 1.2 to 1.8 becomes 1 to 2. Rounding down also
  // puts `from` at or below each point, so a whisker without a low end runs upwards.
  const double from = std::floor(lowest), to = std::max(from + 1, std::ceil(highest));
  yAxis_->setRange(from, to);
  yAxis_->setTickType(QValueAxis::TicksDynamic);
  yAxis_->setTickAnchor(0);
  yAxis_->setTickInterval(std::max(1.0, std::ceil((to - from) / 8)));
  for (qsizetype k = 0; k < columns_.size(); ++k) {
    QString label = columns_[k];
    // Drops the seven characters of "Retail ", which the axis title already says; columns_ keeps
    // the full name.
    if (label.startsWith(u"Retail "_s)) label = label.mid(7);
    xAxis_->append(label, static_cast<double>(k) + 0.5);
  }
  xAxis_->setRange(-0.5, static_cast<double>(columns_.size()) - 0.5);
  for (const Whisker& w : whiskers) {
    auto* line = new QLineSeries;
    const double c = w.Column;
    // From the 2.5% point, or the axis where that is 0, to the 97.5% point,
    // capped at each end it has.
    if (w.Low) *line << QPointF(c - kWhiskerCapHalf, *w.Low) << QPointF(c + kWhiskerCapHalf, *w.Low);
    // With a range starting at -2, a whisker without a low end is drawn from -2, and that is also
    // the start recorded in whiskerLines_.
    const double low = w.Low.value_or(from);
    *line << QPointF(c, low) << QPointF(c, w.High) << QPointF(c - kWhiskerCapHalf, w.High)
          << QPointF(c + kWhiskerCapHalf, w.High);
    line->setPen(QPen(QColor(40, 40, 40), 1.5));
    chart()->addSeries(line);
    line->attachAxis(xAxis_);
    line->attachAxis(yAxis_);
    if (whiskers_.isEmpty()) line->setName(u"95% interval"_s);
    else
      for (QLegendMarker* marker : chart()->legend()->markers(line)) marker->setVisible(false);
    whiskers_ << line;
    whiskerLines_ << QLineF(c, low, c, w.High);
  }
  // The dots go in after the whiskers, so they are drawn over them.
  medians_->replace(medians);
  targets_->replace(targets);
  // Taking the dots out and adding them again moves them to the end of the drawing order. Removal
  // also detaches their axes, so these must be attached again.
  for (QScatterSeries* s : {medians_, targets_}) {
    chart()->removeSeries(s);
    chart()->addSeries(s);
    s->attachAxis(xAxis_);
    s->attachAxis(yAxis_);
  }
  chart()->setTitle(QString());
  chart()->legend()->setVisible(true);
}

void PredictiveChart::Clear(const QString& note) {
  RemoveWhiskers();
  medians_->clear();
  targets_->clear();
  // categoriesLabels returns its own list, so removing labels from the axis does not disturb the
  // loop.
  for (const QString& label : xAxis_->categoriesLabels()) xAxis_->remove(label);
  columns_.clear();
  xAxis_->setRange(-0.5, 0.5);
  yAxis_->setRange(0, 1);
  chart()->setTitle(note);
  chart()->legend()->setVisible(false);
}

QList<QPointF> PredictiveChart::Medians() const { return medians_->points(); }
QList<QPointF> PredictiveChart::Targets() const { return targets_->points(); }

}  // namespace torv::ui
