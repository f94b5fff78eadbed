/*
 * Saves a chart widget as SVG or PNG with a caption line beneath it, or copies it to the
 * clipboard. AskAndSaveChart runs the dialogs and passes the answers to SaveChartImage, which
 * picks the format by the path's suffix. Both formats are painted by Draw, directly for SVG and
 * through ChartPicture for PNG. Drawing may resize the live widget for a moment, so the chart must
 * not be in use elsewhere meanwhile. Errors come back as text, and an empty string means success.
 */
#include "ui/run/chart_image.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "ui/run/draws_choice.h"
#include "ui/run/results_export.h"
#include "ui/user_dialogs.h"

using namespace Qt::StringLiterals;

namespace torv::ui {

namespace {

// A picture is laid out at most this wide (in the chart's own units) and
// drawn at a higher density beyond it.
constexpr double kLaidOutWidth = 960.0;

QString Failure(const QString& path, const QString& why) {
  return u"Cannot save the picture \"%1\": %2."_s.arg(QDir::toNativeSeparators(path), why);
}

bool IsSvg(const QString& path) { return QFileInfo(path).suffix().compare(u"svg"_s, Qt::CaseInsensitive) == 0; }

int CaptionHeight(const QWidget& chart) { return QFontMetrics(chart.font()).height() * 2; }

// The chart at `laidOut` (the caption's line below it), drawn by `painter`
// from (0, 0) in the chart's own units; the chart's size on screen is kept.
void Draw(QPainter& painter, QWidget& chart, const QString& caption, QSize laidOut) {
  const int captionHeight = CaptionHeight(chart);
  // The caption's height is taken from the bottom of the picture. The lower limit of 1 keeps the
  // chart's height positive when the picture is no taller than the caption.
  const QSize chartSize(laidOut.width(), std::max(1, laidOut.height() - captionHeight));
  const QSize onScreen = chart.size();
  if (chartSize != onScreen) chart.resize(chartSize);
  painter.fillRect(QRect(QPoint(0, 0), laidOut), Qt::white);
  // DrawChildren is passed without DrawWindowBackground, so the widget's own background is left
  // out and the white fill above shows instead.
  chart.render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
  // The size on screen is put back as soon as rendering is done. An early return added between the
  // two resizes would leave the user's chart at the picture's size.
  if (chartSize != onScreen) chart.resize(onScreen);
  painter.setPen(Qt::black);
  painter.setFont(chart.font());
  const QRect line(8, chartSize.height(), laidOut.width() - 16, captionHeight);
  // Cutting in the middle keeps both ends of a long caption, the scenario at the front and the
  // random-number scheme at the back.
  painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetrics(chart.font()).elidedText(caption, Qt::ElideMiddle, line.width()));
}

QString SaveSvg(QWidget& chart, const QString& path, const QString& caption) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return Failure(path, file.errorString());
  // The caption is added to the chart's present size and taken off again in Draw, so an SVG save
  // does not resize the widget. With a 640 by 400 chart and a 32-unit caption the picture is 640
  // by 432, and the chart part is again 640 by 400.
  const QSize size(chart.width(), chart.height() + CaptionHeight(chart));
  QSvgGenerator svg;
  svg.setOutputDevice(&file);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(u"Torv chart"_s);
  svg.setDescription(caption);
  QPainter painter;
  if (!painter.begin(&svg)) return Failure(path, u"the SVG picture could not be started"_s);
  Draw(painter, chart, caption, size);
  // The painter has to end before the commit, since the generator completes its output to the file
  // only then.
  painter.end();
  if (!file.commit()) return Failure(path, file.errorString());
  return {};
}

QString SavePng(QWidget& chart, const QString& path, const QString& caption, QSize size) {
  QSaveFile file(path);
  // Opening the file first reports an unwritable path before the picture is rendered. A return
  // without commit leaves an existing file untouched.
  if (!file.open(QIODevice::WriteOnly)) return Failure(path, file.errorString());
  if (!ChartPicture(chart, caption, size).save(&file, "PNG"))
    return Failure(path, u"the PNG picture could not be written"_s);
  if (!file.commit()) return Failure(path, file.errorString());
  return {};
}

// The size last chosen for a PNG, kept by the window for the session.
constexpr const char* kPictureSizeProperty = "torvPictureSize";

QSize ChosenPictureSize(const QWidget* parent) {
  // The size is held as a dynamic property of the top-level window, so charts in the same window
  // share it. Without a parent, or before a size has been stored, the default applies.
  const QVariant kept = parent ? parent->window()->property(kPictureSizeProperty) : QVariant();
  return kept.canConvert<QSize>() && kept.toSize().isValid() ? kept.toSize() : kDefaultPictureSize;
}

}  // namespace

QString ChartCaption(const QString& scenario, const QString& seeds, DrawScheme draws) {
  const QString name = scenario.trimmed().isEmpty() ? u"(unnamed)"_s : scenario.trimmed();
  return u"Scenario: %1 \u00b7 %2 \u00b7 %3 random numbers"_s.arg(name, seeds, DrawsName(draws));
}

QImage ChartPicture(QWidget& chart, const QString& caption, QSize size) {
  // Up to 960 pixels wide, density is 1 and the chart is laid out at the picture's size. Beyond
  // that the layout stays 960 wide and is scaled up: 1920 by 1080 gives density 2 and a layout of
  // 960 by 540, so text and lines grow with the picture.
  const double density = std::max(1.0, size.width() / kLaidOutWidth);
  const QSize laidOut(static_cast<int>(std::lround(size.width() / density)),
                      static_cast<int>(std::lround(size.height() / density)));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  painter.scale(density, density);
  Draw(painter, chart, caption, laidOut);
  // Ending the painter releases the image before it is returned.
  painter.end();
  return image;
}

QString SaveChartImage(QWidget& chart, const QString& path, const QString& caption, QSize pngSize) {
  if (IsSvg(path)) return SaveSvg(chart, path, caption);
  return SavePng(chart, path, caption, pngSize);
}

ChartSaveOutcome AskAndSaveChart(UserDialogs& dialogs, QWidget* parent, QWidget& chart, const QString& folder,
                                 const QString& name, const QString& caption) {
  const QString start = folder.isEmpty() ? name : QDir(folder).filePath(name);
  const QString path = WithSuffix(dialogs.AskPath(parent, {FileDialogKind::Save, u"Save Chart"_s,
                                                           QString::fromLatin1(kChartImageFilter), start, u"png"_s}),
                                  u"png"_s);
  if (path.isEmpty()) return {};
  QSize size = ChosenPictureSize(parent);
  if (!IsSvg(path)) {
    const std::optional<QSize> chosen = dialogs.AskPictureSize(parent, size);
    // Cancelling the size dialog abandons the save, just as an empty path does above: a default
    // outcome is returned and no file is written.
    if (!chosen) return {};
    size = *chosen;
    // The size is remembered before the file is written, so it is offered again even if the save
    // fails. An SVG save skips this block and leaves the remembered size alone.
    if (parent) parent->window()->setProperty(kPictureSizeProperty, size);
  }
  return {path, SaveChartImage(chart, path, caption, size)};
}

// Takes the chart as it stands on screen, at its current size and without the caption line of the
// saved pictures.
void CopyChartImage(QWidget& chart) { QApplication::clipboard()->setPixmap(chart.grab()); }

}  // namespace torv::ui
