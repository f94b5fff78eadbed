#include "ui/analysis/tornado_chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "ui/analysis/view_parts.h"
#include "ui/pages/parameter_table.h"
#include "ui/ui_text.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// Category labels longer than this are shortened in the middle, so the bars
// keep most of the chart's width.
constexpr int kLongestCategory = 38;

QString ShortCaption(const QString& caption) {
  if (caption.size() <= kLongestCategory) return caption;
  const int half = (kLongestCategory - 1) / 2;
  return caption.left(half) + u"\u2026"_s + caption.right(kLongestCategory - 1 - half);
}

}  // namespace

TornadoChart::TornadoChart(QWidget* parent)
    : QChartView(parent),
      series_(new QHorizontalBarSeries),
      low_(new QBarSet(u"At low value"_s)),
      high_(new QBarSet(u"At high value"_s)),
      categories_(new QBarCategoryAxis),
      values_(new QValueAxis) {
  QChart* chart = AnalysisChart(*this, u"grfTornado"_s);
  low_->setColor(QColor(70, 130, 200));
  high_->setColor(QColor(215, 110, 40));
  series_->append(low_);
  series_->append(high_);
  series_->setBarWidth(0.8);
  chart->addSeries(series_);
  chart->addAxis(categories_, Qt::AlignLeft);
  chart->addAxis(values_, Qt::AlignBottom);
  series_->attachAxis(categories_);
  series_->attachAxis(values_);
  values_->setLabelFormat(u"%.3g"_s);
  setChart(chart);
  setMinimumHeight(220);
}

void TornadoChart::ShowEffects(const analysis::SensitivityResult& result, const QString& output) {
  low_->remove(0, low_->count());
  high_->remove(0, high_->count());
  categories_->clear();
  if (!result.Base || result.Effects.empty()) {
    Clear(u"The output \"%1\" had no value at the base values."_s.arg(output));
    return;
  }
  // A horizontal bar series draws its first category at the bottom, so the
  // largest change goes in last.
  QStringList names;
  QList<qreal> lows, highs;
  double most = 0;
  for (auto e = result.Effects.rbegin(); e != result.Effects.rend(); ++e) {
    names << ShortCaption(ParameterTable::CaptionOf(e->Param));
    const double atLow = e->AtLow ? *e->AtLow - *result.Base : 0;
    const double atHigh = e->AtHigh ? *e->AtHigh - *result.Base : 0;
    lows << atLow;
    highs << atHigh;
    most = std::max({most, std::fabs(atLow), std::fabs(atHigh)});
  }
  // Two inputs may share a shortened caption; the axis needs them apart.
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names.indexOf(names[i]) != i) names[i] += QString(i, QChar(0x200B));
  categories_->append(names);
  low_->append(lows);
  high_->append(highs);
  // Symmetric about 0, so left and right of the base read alike.
  const double reach = most > 0 ? most * 1.08 : 1;
  values_->setRange(-reach, reach);
  values_->setTickCount(9);
  values_->applyNiceNumbers();
  values_->setTitleText(u"Change in %1 from its base value %2"_s.arg(output, ShortNumber(*result.Base)));
  chart()->setTitle(QString());
  chart()->legend()->setVisible(true);
}

void TornadoChart::Clear(const QString& note) {
  low_->remove(0, low_->count());
  high_->remove(0, high_->count());
  categories_->clear();
  values_->setRange(-1, 1);
  values_->setTitleText(QString());
  chart()->setTitle(note);
  chart()->legend()->setVisible(false);
}

QStringList TornadoChart::Categories() const {
  QStringList out = categories_->categories();
  for (QString& name : out) name.remove(QChar(0x200B));
  std::reverse(out.begin(), out.end());
  return out;
}

QList<qreal> TornadoChart::LowBars() const {
  QList<qreal> out;
  for (int i = low_->count() - 1; i >= 0; --i) out << low_->at(i);
  return out;
}

QList<qreal> TornadoChart::HighBars() const {
  QList<qreal> out;
  for (int i = high_->count() - 1; i >= 0; --i) out << high_->at(i);
  return out;
}

}  // namespace torv::ui
