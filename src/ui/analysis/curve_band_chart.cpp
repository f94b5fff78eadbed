/*
 * Draws the retail curve and its band on a log10 axis, using the series and axes LineBandChart has
 * built. ShowBand fits the axis to the values above 0 and replaces the points of all three series;
 * Clear empties them and shows a note as the title. The point getters read the series back, so
 * their x values are log10 concentrations.
 */
#include "ui/analysis/curve_band_chart.h"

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

CurveBandChart::CurveBandChart(QWidget* parent)
    : LineBandChart(u"grfReplicationsBand"_s, u"Median"_s, u"95% of replications"_s, parent) {
  xAxis_->setTitleText(u"log10 Lm Conc (cfu/gm) at Retail"_s);
  yAxis_->setTitleText(u"Cumulative Probability"_s);
  xAxis_->setRange(0, 1);
  xAxis_->setLabelFormat(u"%.0f"_s);
  yAxis_->setRange(0, 1);
  yAxis_->setTickCount(6);
  yAxis_->setLabelFormat(u"%.1f"_s);
  setChart(chart_);
}

void CurveBandChart::ShowBand(const analysis::CurveBand& band, int replications) {
  // The axis starts a whole log unit below the smallest concentration above 0.
  double smallest = std::numeric_limits<double>::infinity(), largest = -smallest;
  for (const std::vector<double>* side : {&band.Low, &band.Median, &band.High})
    for (double v : *side)
      if (v > 0) {
        smallest = std::min(smallest, std::log10(v));
        largest = std::max(largest, std::log10(v));
      }
  // With no value above 0, smallest is still infinity and no axis range can be taken from it.
  if (!std::isfinite(smallest)) {
    Clear(band.Probability.empty() ? u"No lot reached retail in any replication."_s
                                   : u"No lot reached retail with Lm above 0 in any replication."_s);
    return;
  }
  // A curve never ends on the axis's edge: smallest -3.4 gives -4, and exactly -3 also gives -4;
  // largest 2.3 or exactly 2 gives 3.
  const double from = std::floor(smallest) - (smallest == std::floor(smallest) ? 1 : 0);
  const double to = std::ceil(largest) + (largest == std::ceil(largest) ? 1 : 0);
  QList<QPointF> median, low, high;
  for (size_t k = 0; k < band.Probability.size(); ++k) {
    const double p = band.Probability[k];
    if (band.Median[k] > 0) median.append({std::log10(band.Median[k]), p});
    // Low and high gain their points together, so the band's edges share the same probabilities. A
    // low of 0 has no logarithm and is put at the left edge instead.
    if (band.High[k] > 0) {
      high.append({std::log10(band.High[k]), p});
      low.append({band.Low[k] > 0 ? std::log10(band.Low[k]) : from, p});
    }
  }
  chart()->setTitle(QString());
  line_->setName(u"Median of %1 replications"_s.arg(replications));
  line_->replace(median);
  low_->replace(low);
  high_->replace(high);
  xAxis_->setRange(from, to);
  xAxis_->setTickType(QValueAxis::TicksDynamic);
  xAxis_->setTickAnchor(0);
  // Whole-number steps anchored at 0 suit the labels without decimals: a span of 7 gives steps of
  // 1, a span of 12 steps of 2.
  xAxis_->setTickInterval(std::max(1.0, std::ceil((to - from) / 10)));
  chart()->legend()->setVisible(true);
}

void CurveBandChart::Clear(const QString& note) {
  line_->clear();
  low_->clear();
  high_->clear();
  xAxis_->setRange(0, 1);
  chart()->setTitle(note);
  chart()->legend()->setVisible(false);
}

QList<QPointF> CurveBandChart::Median() const { return line_->points(); }
QList<QPointF> CurveBandChart::Low() const { return low_->points(); }
QList<QPointF> CurveBandChart::High() const { return high_->points(); }

}  // namespace torv::ui
