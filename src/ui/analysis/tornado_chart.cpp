/*
 * Draws an effects study as two bars per input, with interval whiskers laid over them as line
 * series. ShowEffects empties the chart, then walks the effects backwards so that row 0 is the
 * bottom category; Categories, LowBars and HighBars turn the order round again for their callers.
 * The bars stand on the category axis, but a whisker needs a numeric height, so it uses a hidden
 * row axis whose range must match the number of categories. The free functions for axes and
 * whiskers also serve the rank correlation chart.
 */
#include "ui/analysis/tornado_chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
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

// Bar width of the series (both bars of a category), and where in its
// category each bar's middle lies: a horizontal bar series puts its first set
// below its second.
constexpr double kBarWidth = 0.8;
// The two bars of a category share its width of 0.8, so each is 0.4 thick and their middles lie
// 0.2 below and above the row.
constexpr double kLowBarOffset = -kBarWidth / 4, kHighBarOffset = kBarWidth / 4;
constexpr double kCapHalf = kBarWidth / 10;

QString ShortCaption(const QString& caption) {
  if (caption.size() <= kLongestCategory) return caption;
  // At the limit of 38 this keeps 18 characters, the ellipsis and the last 19, which is 38 again.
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
      values_(new QValueAxis),
      rows_(new QValueAxis) {
  QChart* chart = AnalysisChart(*this, u"grfTornado"_s);
  low_->setColor(QColor(70, 130, 200));
  high_->setColor(QColor(215, 110, 40));
  series_->append(low_);
  series_->append(high_);
  AttachBarAxes(chart, series_, categories_, values_, rows_, kBarWidth);
  values_->setLabelFormat(u"%.3g"_s);
  setChart(chart);
  setMinimumHeight(220);
}

void TornadoChart::ShowEffects(const analysis::SensitivityResult& result, const QString& output) {
  low_->remove(0, low_->count());
  high_->remove(0, high_->count());
  categories_->clear();
  RemoveWhiskers();
  if (!result.Base || result.Effects.empty()) {
    Clear(u"The output \"%1\" had no value at the base values."_s.arg(output));
    return;
  }
  // A horizontal bar series draws its first category at the bottom, so the
  // largest change goes in last.
  QStringList names;
  QList<qreal> lows, highs;
  double most = 0;
  const int rows = static_cast<int>(result.Effects.size());
  // Puts category i's middle at height i: three effects give -0.5 to 2.5, with rows at 0, 1 and 2.
  rows_->setRange(-0.5, rows - 0.5);
  int row = 0;
  for (auto e = result.Effects.rbegin(); e != result.Effects.rend(); ++e, ++row) {
    names << ShortCaption(ParameterTable::CaptionOf(e->Param));
    // An end without a value still adds a 0, so both bar sets keep one entry per category and
    // their indexes stay in step.
    const double atLow = e->AtLow ? *e->AtLow - *result.Base : 0;
    const double atHigh = e->AtHigh ? *e->AtHigh - *result.Base : 0;
    lows << atLow;
    highs << atHigh;
    most = std::max({most, std::fabs(atLow), std::fabs(atHigh)});
    // The bands are already changes from the base, so unlike AtLow and AtHigh they are not reduced
    // by it.
    for (const auto& band : {e->PairedLow.Band, e->PairedHigh.Band})
      if (band) most = std::max({most, std::fabs(band->Low), std::fabs(band->High)});
    AddWhisker(e->AtLow ? e->PairedLow.Band : std::nullopt, row + kLowBarOffset);
    AddWhisker(e->AtHigh ? e->PairedHigh.Band : std::nullopt, row + kHighBarOffset);
    auto ends = [](const std::optional<analysis::Interval>& band) {
      return band ? QPointF(band->Low, band->High) : QPointF();
    };
    // The loop runs from the bottom row up, so prepending leaves these lists top to bottom.
    lowWhiskers_.prepend(ends(e->AtLow ? e->PairedLow.Band : std::nullopt));
    highWhiskers_.prepend(ends(e->AtHigh ? e->PairedHigh.Band : std::nullopt));
  }
  // Two inputs may share a shortened caption; the axis needs them apart.
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names.indexOf(names[i]) != i) names[i] += QString(i, QChar(0x200B));
  // A repeated caption at index i carries i zero-width spaces, so even a third copy differs from
  // the second. Categories strips them again.
  categories_->append(names);
  low_->append(lows);
  high_->append(highs);
  // Symmetric about 0, so left and right of the base read alike.
  const double reach = most > 0 ? most * 1.08 : 1;
  // A largest change of 2 gives -2.16 to 2.16; with no change at all, 1 keeps the range from
  // collapsing. The range and tick count must be set before applyNiceNumbers, which adjusts both.
  values_->setRange(-reach, reach);
  values_->setTickCount(9);
  values_->applyNiceNumbers();
  values_->setTitleText(u"Change in %1 from its base value %2"_s.arg(output, ShortNumber(*result.Base)));
  chart()->setTitle(QString());
  chart()->legend()->setVisible(true);
}

void AttachBarAxes(QChart* chart, QHorizontalBarSeries* series, QBarCategoryAxis* categories, QValueAxis* values,
                   QValueAxis* rows, double barWidth) {
  series->setBarWidth(barWidth);
  // A series can attach only to axes of the chart it is in, so series and axes are added first.
  // The row axis is left for the whiskers to attach to.
  chart->addSeries(series);
  chart->addAxis(categories, Qt::AlignLeft);
  chart->addAxis(values, Qt::AlignBottom);
  chart->addAxis(rows, Qt::AlignRight);
  rows->setVisible(false);
  series->attachAxis(categories);
  series->attachAxis(values);
}

void AddWhisker(QChart* chart, QAbstractAxis* values, QAbstractAxis* rows, double low, double high, double row,
                double capHalf, const QString& legend, QList<QLineSeries*>& whiskers) {
  auto* line = new QLineSeries;
  // A bar from one end to the other with a cap at each.
  *line << QPointF(low, row - capHalf) << QPointF(low, row + capHalf) << QPointF(low, row) << QPointF(high, row)
        << QPointF(high, row + capHalf) << QPointF(high, row - capHalf);
  line->setPen(QPen(QColor(40, 40, 40), 1.5));
  chart->addSeries(line);
  line->attachAxis(values);
  line->attachAxis(rows);
  // The legend names the whiskers once.
  if (whiskers.isEmpty()) line->setName(legend);
  else
    for (QLegendMarker* marker : chart->legend()->markers(line)) marker->setVisible(false);
  // Appended last, because the test above takes an empty list to mean that this is the first
  // whisker.
  whiskers << line;
}

void RemoveWhiskers(QChart* chart, QList<QLineSeries*>& whiskers) {
  for (QLineSeries* line : whiskers) {
    // removeSeries hands ownership back to the caller, so the line must be deleted here.
    chart->removeSeries(line);
    delete line;
  }
  whiskers.clear();
}

void TornadoChart::AddWhisker(const std::optional<analysis::Interval>& band, double row) {
  if (!band) return;
  torv::ui::AddWhisker(chart(), values_, rows_, band->Low, band->High, row, kCapHalf,
                       u"95% interval of the change (paired)"_s, whiskers_);
}

void TornadoChart::RemoveWhiskers() {
  torv::ui::RemoveWhiskers(chart(), whiskers_);
  lowWhiskers_.clear();
  highWhiskers_.clear();
}

void TornadoChart::Clear(const QString& note) {
  RemoveWhiskers();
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
  // Bar index 0 is the bottom row, so reading from the end gives top to bottom.
  QList<qreal> out;
  for (int i = low_->count() - 1; i >= 0; --i) out << low_->at(i);
  return out;
}

QList<QPointF> TornadoChart::LowWhiskers() const { return lowWhiskers_; }
QList<QPointF> TornadoChart::HighWhiskers() const { return highWhiskers_; }

QList<qreal> TornadoChart::HighBars() const {
  QList<qreal> out;
  for (int i = high_->count() - 1; i >= 0; --i) out << high_->at(i);
  return out;
}

}  // namespace torv::ui
