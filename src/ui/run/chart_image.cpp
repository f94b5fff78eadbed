#include "ui/run/chart_image.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

QString Failure(const QString& path, const QString& why) {
  return u"Cannot save the picture \"%1\": %2."_s.arg(QDir::toNativeSeparators(path), why);
}

QString SaveSvg(QWidget& chart, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return Failure(path, file.errorString());
  QSvgGenerator svg;
  svg.setOutputDevice(&file);
  svg.setSize(chart.size());
  svg.setViewBox(QRect(QPoint(0, 0), chart.size()));
  svg.setTitle(u"Torv graph"_s);
  QPainter painter;
  if (!painter.begin(&svg)) return Failure(path, u"the SVG picture could not be started"_s);
  chart.render(&painter);
  painter.end();
  if (!file.commit()) return Failure(path, file.errorString());
  return {};
}

QString SavePng(QWidget& chart, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return Failure(path, file.errorString());
  if (!chart.grab().save(&file, "PNG")) return Failure(path, u"the PNG picture could not be written"_s);
  if (!file.commit()) return Failure(path, file.errorString());
  return {};
}

}  // namespace

QString SaveChartImage(QWidget& chart, const QString& path) {
  if (QFileInfo(path).suffix().compare(u"svg"_s, Qt::CaseInsensitive) == 0) return SaveSvg(chart, path);
  return SavePng(chart, path);
}

void CopyChartImage(QWidget& chart) { QApplication::clipboard()->setPixmap(chart.grab()); }

}  // namespace torv::ui
