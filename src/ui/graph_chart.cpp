/*
 * Draws one scatter series over two value axes and offers saving or copying the picture from a
 * context menu. PlotPoints refills the series and fits the x axis to it, while ShowNotDrawn
 * empties it and resets that axis. Both write the chart's title, which Note reads back: empty
 * after a plot, the reason otherwise. The y axis stays at 0 to 1.
 */
#include "ui/graph_chart.h"

#include <QAction>
#include <QChart>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "ui/chart_image.h"

namespace torv::ui {

GraphChart::GraphChart(QWidget* parent)
    : QChartView(parent), series_(new QScatterSeries), xAxis_(new QValueAxis), yAxis_(new QValueAxis) {
  setObjectName(QStringLiteral("grfOutput"));
  setRenderHint(QPainter::Antialiasing);
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(QMargins(4, 4, 4, 4));
  series_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  series_->setMarkerSize(5.0);
  series_->setBorderColor(Qt::transparent);
  chart->addSeries(series_);
  chart->addAxis(xAxis_, Qt::AlignBottom);
  chart->addAxis(yAxis_, Qt::AlignLeft);
  // Attaching works only once the series and both axes belong to the chart, so it follows the add
  // calls, which also hand over ownership.
  series_->attachAxis(xAxis_);
  series_->attachAxis(yAxis_);
  xAxis_->setRange(0, 1);
  // Dynamic ticks count from the anchor 0 in steps of the interval, so they fall on whole numbers
  // whatever the range.
  xAxis_->setTickType(QValueAxis::TicksDynamic);
  xAxis_->setTickAnchor(0);
  xAxis_->setTickInterval(1);
  yAxis_->setRange(0, 1);
  yAxis_->setTickCount(6);
  yAxis_->setLabelFormat(QStringLiteral("%.1f"));
  xAxis_->setLabelFormat(QStringLiteral("%.0f"));
  setChart(chart);

  auto* save = new QAction(QStringLiteral("&Save Image\u2026"), this);
  save->setObjectName(QStringLiteral("actChartSaveImage"));
  connect(save, &QAction::triggered, this, &GraphChart::saveImageRequested);
  auto* copy = new QAction(QStringLiteral("&Copy Image"), this);
  copy->setObjectName(QStringLiteral("actChartCopyImage"));
  connect(copy, &QAction::triggered, this, [this] { CopyChartImage(*this); });
  addAction(save);
  addAction(copy);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void GraphChart::PlotPoints(const std::vector<double>& x, const std::vector<double>& y, const QString& xTitle,
                            const QString& yTitle) {
  chart()->setTitle(QString());
  xAxis_->setTitleText(xTitle);
  yAxis_->setTitleText(yTitle);
  // Surplus values in the longer vector are ignored.
  const size_t count = std::min(x.size(), y.size());
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(count));
  for (size_t i = 0; i < count; ++i)
    points.append(QPointF(static_cast<float>(x[i]), static_cast<float>(y[i])));
  series_->replace(points);
  if (points.isEmpty()) {
    xAxis_->setRange(0, 1);
    xAxis_->setTickInterval(1);
  } else {
    // Whole log10 units on the concentration axis, one beyond the points on each side.
    const auto [lo, hi] = std::minmax_element(points.cbegin(), points.cend(),
                                              [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    // An end already whole moves one unit further, so no point sits on the frame: x from -2 to 1.3
    // gives -3 to 2.
    const double from = std::floor(lo->x()) - (lo->x() == std::floor(lo->x()) ? 1 : 0);
    const double to = std::ceil(hi->x()) + (hi->x() == std::ceil(hi->x()) ? 1 : 0);
    xAxis_->setRange(from, to);
    // Keeps the steps whole and about ten at most: a width of 24 gives ceil(2.4) = 3.
    xAxis_->setTickInterval(std::max(1.0, std::ceil((to - from) / 10)));
  }
}

void GraphChart::ShowNotDrawn(const QString& reason) {
  series_->clear();
  xAxis_->setRange(0, 1);
  xAxis_->setTickInterval(1);
  chart()->setTitle(reason);
}

QString GraphChart::Note() const { return chart()->title(); }

QList<QPointF> GraphChart::Points() const { return series_->points(); }
QString GraphChart::XTitle() const { return xAxis_->titleText(); }
QString GraphChart::YTitle() const { return yAxis_->titleText(); }

}  // namespace torv::ui
