/*
 * Draws the mean of a growing number of replications and the interval around it, or a note in
 * place of both. ShowRunning turns the points into three lists, refills the line and the band's
 * two edges, and fits the axes to them; with nothing drawable it hands over to Clear. The chart's
 * title doubles as the store of the note, so ShowRunning empties it and Note reads it back.
 */
#include "ui/analysis/running_mean_chart.h"

#include <QAreaSeries>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/analysis/view_parts.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// A step between ticks of 1, 2 or 5 times a power of ten that puts at most
// about ten ticks on 1..last.
double ReplicationStep(int last) {
  const double span = std::max(1, last - 1);
  double step = 1;
  // For last = 30 the span is 29: 29/2 is over 10, 29/5 = 5.8 fits, so the step is 5. For last =
  // 100 neither 2 nor 5 fits, and the next round leaves with 10.
  while (span / step > 10) {
    if (span / (step * 2) <= 10) return step * 2;
    if (span / (step * 5) <= 10) return step * 5;
    step *= 10;
  }
  return step;
}

}  // namespace

RunningMeanChart::RunningMeanChart(QWidget* parent)
    : LineBandChart(u"grfRunningMean"_s, u"Mean of the first r replications"_s, u"95% interval of the mean (t)"_s,
                    parent) {
  xAxis_->setTitleText(u"Replications"_s);
  xAxis_->setLabelFormat(u"%.0f"_s);
  xAxis_->setRange(1, 2);
  yAxis_->setRange(0, 1);
  setChart(chart_);
}

void RunningMeanChart::ShowRunning(const std::vector<analysis::RunningPoint>& running, const QString& name) {
  QList<QPointF> mean, low, high;
  double smallest = std::numeric_limits<double>::infinity(), largest = -smallest;
  for (const analysis::RunningPoint& p : running) {
    // Replications before the first defined value add no point, so the line may start right of 1.
    if (!p.Mean) continue;
    mean.append({static_cast<double>(p.Replications), *p.Mean});
    smallest = std::min(smallest, *p.Mean);
    largest = std::max(largest, *p.Mean);
    if (!p.Band) continue;
    low.append({static_cast<double>(p.Replications), p.Band->Low});
    high.append({static_cast<double>(p.Replications), p.Band->High});
    smallest = std::min(smallest, p.Band->Low);
    largest = std::max(largest, p.Band->High);
  }
  if (mean.isEmpty() || !std::isfinite(smallest) || !std::isfinite(largest)) {
    Clear(
        running.empty()
            ? u"No replications to draw."_s
            : u"%1 is undefined in every one of the %2 replications: there is no running mean to draw."_s.arg(name).arg(
                  running.size()));
    return;
  }
  // The axis ends at the last replication, not the last point drawn.
  const int last = running.back().Replications;
  chart()->setTitle(QString());
  line_->replace(mean);
  low_->replace(low);
  high_->replace(high);
  area_->setVisible(!high.isEmpty());
  line_->setPointsVisible(mean.size() <= 20);  // a line of one or two points would hardly show
  xAxis_->setRange(1, std::max(2, last));
  xAxis_->setTickType(QValueAxis::TicksDynamic);
  // Anchored at 0, a step of 5 puts ticks on 5, 10, 15 instead of 1, 6, 11.
  xAxis_->setTickAnchor(0);
  xAxis_->setTickInterval(ReplicationStep(last));
  // A flat line has no height to take 5% of, so its size serves: at 200 the margin is 10, at 0 it
  // is 0.05.
  const double margin = largest > smallest ? (largest - smallest) * 0.05 : std::max(1.0, std::abs(largest)) * 0.05;
  yAxis_->setRange(smallest - margin, largest + margin);
  // Rounds the range just set, so it has to follow setRange.
  yAxis_->applyNiceNumbers();
  yAxis_->setTitleText(name);
  chart()->legend()->setVisible(true);
}

void RunningMeanChart::Clear(const QString& note) {
  line_->clear();
  low_->clear();
  high_->clear();
  area_->setVisible(false);
  xAxis_->setRange(1, 2);
  yAxis_->setTitleText(QString());
  chart()->setTitle(note);
  chart()->legend()->setVisible(false);
}

QList<QPointF> RunningMeanChart::Mean() const { return line_->points(); }
QList<QPointF> RunningMeanChart::Low() const { return low_->points(); }
QList<QPointF> RunningMeanChart::High() const { return high_->points(); }
QString RunningMeanChart::Note() const { return chart()->title(); }

}  // namespace torv::ui
