/*
 * Shows a run's curve as a scatter over a log10 axis, or a line of text in its place when there is
 * none. ShowCurve is the full path: PlotPoints wipes what the last curve left and loads the
 * points, then ShowCurve adds the targets, widens the range to take them in, and sets the zero
 * bar, the note and the legend. That order matters, because the bar is placed at the axis's left
 * end and so needs the final range. The chart's title, series and axis titles hold the state, and
 * the getters read it back from them.
 */
#include "ui/run/graph_chart.h"

#include <QAction>
#include <QChart>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "ui/run/chart_image.h"
#include "ui/ui_text.h"

namespace torv::ui {

namespace {

// Pairs the values up to the shorter of the two lists; extra values in the longer one are dropped.
// The points keep the rounding of the trip through float, so 0.1 reads back from Points() as about
// 0.1000000015.
QList<QPointF> ToPoints(const std::vector<double>& x, const std::vector<double>& y) {
  const size_t count = std::min(x.size(), y.size());
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(count));
  for (size_t i = 0; i < count; ++i) points.append(QPointF(static_cast<float>(x[i]), static_cast<float>(y[i])));
  return points;
}

// "33.0%", or "under 0.1%" for a share that would round to nothing.
QString Percent(double share) {
  // A share of 0.33 gives "33.0%", and 0.0004 is 0.04 percent, which one decimal would show as
  // 0.0, so it gets the words instead. An exact 0 still gives "0.0%". The decimal sign follows the
  // user's locale.
  const double percent = share * 100;
  if (percent > 0 && percent < 0.05) return QStringLiteral("under 0.1%");
  return QLocale().toString(percent, 'f', 1) + QLatin1Char('%');
}

// Hides only the legend entry; the series itself stays drawn.
void ShowInLegend(QChart& chart, QAbstractSeries* series, bool shown) {
  for (QLegendMarker* marker : chart.legend()->markers(series)) marker->setVisible(shown);
}

}  // namespace

// The series and axes are created without a parent: addSeries and addAxis hand them to the chart,
// and setChart hands the chart to this view, so nothing here is deleted by hand.
GraphChart::GraphChart(QWidget* parent)
    : QChartView(parent),
      series_(new QScatterSeries),
      targets_(new QScatterSeries),
      zeros_(new QLineSeries),
      xAxis_(new QValueAxis),
      yAxis_(new QValueAxis),
      placeholder_(new QLabel(this)) {
  setObjectName(QStringLiteral("grfOutput"));
  setRenderHint(QPainter::Antialiasing);
  auto* chart = new QChart;
  chart->setMargins(QMargins(4, 4, 4, 4));
  series_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  series_->setMarkerSize(5.0);
  series_->setBorderColor(Qt::transparent);
  targets_->setName(QStringLiteral("Calibration targets"));
  targets_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
  targets_->setMarkerSize(9.0);
  targets_->setColor(QColor(0xe6, 0x7e, 0x22));
  targets_->setBorderColor(QColor(0x7a, 0x3e, 0x00));
  QPen bar(QColor(0xc0, 0x39, 0x2b));
  bar.setWidth(6);
  bar.setCapStyle(Qt::FlatCap);
  zeros_->setPen(bar);
  // Series and axes must both be in the chart before attachAxis can join them, hence the two
  // separate loops.
  for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{series_, zeros_, targets_}) {
    chart->addSeries(s);
  }
  chart->addAxis(xAxis_, Qt::AlignBottom);
  chart->addAxis(yAxis_, Qt::AlignLeft);
  for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{series_, zeros_, targets_}) {
    s->attachAxis(xAxis_);
    s->attachAxis(yAxis_);
  }
  xAxis_->setRange(0, 1);
  // Ticks are counted from 0 in whole steps, so they fall on whole numbers whatever the range, and
  // the labels can do without decimals.
  xAxis_->setTickType(QValueAxis::TicksDynamic);
  xAxis_->setTickAnchor(0);
  xAxis_->setTickInterval(1);
  yAxis_->setRange(0, 1);
  // Six ticks over 0 to 1 stand 0.2 apart, which one decimal shows exactly. The probability axis
  // keeps this range; SetRange changes only the other axis.
  yAxis_->setTickCount(6);
  yAxis_->setLabelFormat(QStringLiteral("%.1f"));
  xAxis_->setLabelFormat(QStringLiteral("%.0f"));
  chart->legend()->setAlignment(Qt::AlignBottom);
  setChart(chart);

  placeholder_->setObjectName(QStringLiteral("lblChartPlaceholder"));
  placeholder_->setAlignment(Qt::AlignCenter);
  placeholder_->setWordWrap(true);
  placeholder_->setStyleSheet(QStringLiteral("QLabel { color: #555; }"));
  QFont larger = placeholder_->font();
  larger.setPointSizeF(larger.pointSizeF() * 1.3);
  placeholder_->setFont(larger);
  // The label lies over the whole view, so the mouse must pass through it to the chart beneath.
  placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto* save = new QAction(QStringLiteral("&Save Image\u2026"), this);
  save->setObjectName(QStringLiteral("actChartSaveImage"));
  connect(save, &QAction::triggered, this, &GraphChart::saveImageRequested);
  auto* copy = new QAction(QStringLiteral("&Copy Image"), this);
  copy->setObjectName(QStringLiteral("actChartCopyImage"));
  connect(copy, &QAction::triggered, this, [this] { CopyChartImage(*this); });
  addAction(save);
  addAction(copy);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  ShowPlaceholder();
}

// Axes and placeholder exclude each other, and Placeholder() relies on that to tell whether a
// curve is shown.
void GraphChart::ShowAxes(bool shown) {
  xAxis_->setVisible(shown);
  yAxis_->setVisible(shown);
  placeholder_->setVisible(!shown);
}

void GraphChart::ShowPlaceholder() {
  series_->clear();
  targets_->clear();
  zeros_->clear();
  chart()->setTitle(QString());
  chart()->legend()->hide();
  placeholder_->setText(QString::fromUtf8(kChartPlaceholder));
  ShowAxes(false);
}

// PlotPoints has to come first, as it clears the targets, bar, title and legend that the rest of
// this method fills.
void GraphChart::ShowCurve(const CurvePoints& curve, const std::vector<ChartMark>& targets) {
  PlotPoints(curve.X, curve.Y, Qs(curve.XTitle), Qs(curve.YTitle));
  QList<QPointF> marks;
  for (const ChartMark& m : targets) marks.append(QPointF(m.X, m.Y));
  targets_->replace(marks);
  // PlotPoints fitted the range to the curve alone; this second call takes in the targets, so one
  // lying beyond the curve is still in view.
  SetRange(series_->points(), marks);

  // Zeros have no logarithm: a bar at the axis's left end stands for them,
  // as tall as their share, where the curve would begin if they had one.
  const double share = curve.Values > 0 ? static_cast<double>(curve.Zeros) / curve.Values : 0.0;
  // With 1,000 values of which 330 are zero, the bar runs from 0 up to 0.33. No values at all
  // gives a share of 0 without dividing.
  if (curve.Zeros > 0) zeros_->replace({QPointF(xAxis_->min(), 0), QPointF(xAxis_->min(), share)});
  else zeros_->clear();
  zeros_->setName(QStringLiteral("%1 of values at 0 (off the log axis)").arg(Percent(share)));

  // Zeros are never on the curve, so they must not count as thinned away: of 100,000 values with
  // 33,000 zeros, the note appears only if fewer than 67,000 points are drawn. The note itself
  // gives the full 100,000.
  const auto plotted = static_cast<qsizetype>(curve.Values) - curve.Zeros;
  const QLocale locale;
  if (plotted > series_->count())
    chart()->setTitle(QStringLiteral("%1 values, thinned to %2 points for display")
                          .arg(locale.toString(curve.Values), locale.toString(series_->count())));
  QChart& c = *chart();
  // The curve's series has no name, so its entry would be blank.
  ShowInLegend(c, series_, false);
  ShowInLegend(c, targets_, !marks.isEmpty());
  ShowInLegend(c, zeros_, curve.Zeros > 0);
  c.legend()->setVisible(!marks.isEmpty() || curve.Zeros > 0);
}

// Complete on its own: marks, note and legend of an earlier curve go, so none of them can stand
// beside the new points.
void GraphChart::PlotPoints(const std::vector<double>& x, const std::vector<double>& y, const QString& xTitle,
                            const QString& yTitle) {
  ShowAxes(true);
  placeholder_->clear();
  chart()->setTitle(QString());
  chart()->legend()->hide();
  targets_->clear();
  zeros_->clear();
  xAxis_->setTitleText(xTitle);
  yAxis_->setTitleText(yTitle);
  const QList<QPointF> points = ToPoints(x, y);
  series_->replace(points);
  SetRange(points, {});
}

// Whole log10 units on the concentration axis, one beyond the points on each side.
void GraphChart::SetRange(const QList<QPointF>& points, const QList<QPointF>& more) {
  QList<QPointF> all = points;
  all.append(more);
  if (all.isEmpty()) {
    xAxis_->setRange(0, 1);
    xAxis_->setTickInterval(1);
    return;
  }
  const auto [lo, hi] =
      std::minmax_element(all.cbegin(), all.cend(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  // Rounds outward, and adds a unit only when the extreme is itself whole, so no point sits on the
  // frame. Points from -2.3 to 2 give -3 to 3; a single point at 0 gives -1 to 1, so the range is
  // never empty.
  const double from = std::floor(lo->x()) - (lo->x() == std::floor(lo->x()) ? 1 : 0);
  const double to = std::ceil(hi->x()) + (hi->x() == std::ceil(hi->x()) ? 1 : 0);
  xAxis_->setRange(from, to);
  // Keeps the axis to about ten steps: a width of 7 gives steps of 1, a width of 23 steps of 3.
  xAxis_->setTickInterval(std::max(1.0, std::ceil((to - from) / 10)));
}

// The placeholder is in no layout, so it is fitted to the view by hand at each resize.
void GraphChart::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  placeholder_->setGeometry(rect().adjusted(12, 12, -12, -12));
}

QString GraphChart::Note() const { return chart()->title(); }
// isVisibleTo asks whether the label would show if this view did, so the answer holds even while
// the page is hidden.
QString GraphChart::Placeholder() const { return placeholder_->isVisibleTo(this) ? placeholder_->text() : QString(); }

QList<QPointF> GraphChart::Points() const { return series_->points(); }
QList<QPointF> GraphChart::TargetPoints() const { return targets_->points(); }
QList<QPointF> GraphChart::ZeroMark() const { return zeros_->points(); }
QString GraphChart::XTitle() const { return xAxis_->titleText(); }
QString GraphChart::YTitle() const { return yAxis_->titleText(); }

QStringList GraphChart::LegendTexts() const {
  QStringList texts;
  // The legend is hidden as a whole when there is nothing to name, so it is asked before its
  // entries.
  if (!chart()->legend()->isVisible()) return texts;
  for (QLegendMarker* marker : chart()->legend()->markers())
    if (marker->isVisible()) texts.append(marker->label());
  return texts;
}

}  // namespace torv::ui
