/*
 * Builds the chart, series and axes that subclasses fill, and ties the band and the line to the
 * same two axes.
 */
#include "ui/analysis/line_band_chart.h"

#include <QAreaSeries>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

#include "ui/analysis/view_parts.h"

namespace torv::ui {

// The members are built in the header's order, which must keep high_ and low_ before area_, since
// area_ is made from them.
LineBandChart::LineBandChart(const QString& objectName, const QString& lineName, const QString& bandName,
                             QWidget* parent)
    : QChartView(parent),
      chart_(AnalysisChart(*this, objectName)),
      line_(new QLineSeries),
      low_(new QLineSeries),
      high_(new QLineSeries),
      area_(new QAreaSeries(high_, low_)),
      xAxis_(new QValueAxis),
      yAxis_(new QValueAxis) {
  area_->setName(bandName);
  const QColor fill(70, 130, 200, 90);
  area_->setBrush(fill);
  area_->setPen(QPen(fill.darker(130), 0.5));
  line_->setName(lineName);
  line_->setPen(QPen(QColor(20, 50, 120), 1.5));
  // The band goes in first so that the line is drawn over it; low_ and high_ appear only through
  // area_.
  chart_->addSeries(area_);
  chart_->addSeries(line_);
  chart_->addAxis(xAxis_, Qt::AlignBottom);
  chart_->addAxis(yAxis_, Qt::AlignLeft);
  // A series can attach only to axes the chart already holds, so this follows addAxis.
  for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(area_), static_cast<QAbstractSeries*>(line_)}) {
    s->attachAxis(xAxis_);
    s->attachAxis(yAxis_);
  }
}

}  // namespace torv::ui
