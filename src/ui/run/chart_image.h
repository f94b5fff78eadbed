#pragma once
// The charts as pictures, for the Graphs page and the analysis views alike:
// saved as PNG at a size the user chooses or as SVG (by the file's
// extension), with a caption line under the chart that names the scenario,
// the seed or seeds and the random numbers; and copied to the clipboard as
// drawn.
#include <QImage>
#include <QSize>
#include <QString>

#include "engine/draw_scheme.h"

class QWidget;

namespace torv::ui {

class UserDialogs;

// "PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg", for the save dialog.
inline constexpr const char* kChartImageFilter = "PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg";

// The size a PNG is offered at until the user chooses another.
inline constexpr QSize kDefaultPictureSize{1600, 1000};

// The caption line: "Scenario: Base listeria · seed 7 · sequential random
// numbers"; `seeds` as SeedsText gives it ("seeds 7 to 22").
QString ChartCaption(const QString& scenario, const QString& seeds, DrawScheme draws);

// The chart laid out afresh for a picture of `size` pixels, the caption in a
// line of its own below it. Wide pictures are drawn at a higher pixel
// density, so the text keeps a readable size.
QImage ChartPicture(QWidget& chart, const QString& caption, QSize size);

// Saves the chart with its caption: ".svg" gives a vector picture of the
// chart's size on screen, anything else a PNG of `pngSize` pixels. The error
// names the file, or is empty.
QString SaveChartImage(QWidget& chart, const QString& path, const QString& caption,
                       QSize pngSize = kDefaultPictureSize);

// What the user chose to save and how it went: `Path` is empty when they
// cancelled; `Error` is empty when the picture was written.
struct ChartSaveOutcome {
  QString Path;
  QString Error;
};

// Asks where to save the chart (`name` offered in `folder`) and, for a PNG,
// its size (the last size chosen in `parent`'s window, or 1600 by 1000), then
// saves it with `caption`.
ChartSaveOutcome AskAndSaveChart(UserDialogs& dialogs, QWidget* parent, QWidget& chart, const QString& folder,
                                 const QString& name, const QString& caption);

void CopyChartImage(QWidget& chart);

}  // namespace torv::ui
