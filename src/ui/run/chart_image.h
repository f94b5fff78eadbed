#pragma once
// The chart as a picture: saved as PNG or SVG (by the file's extension) and
// copied to the clipboard.
#include <QString>

class QWidget;

namespace torv::ui {

// "PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg", for the save dialog.
inline constexpr const char* kChartImageFilter = "PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg";

// Saves the chart as drawn; ".svg" gives a vector picture, anything else a
// PNG at the screen's pixel density. The error names the file, or is empty.
QString SaveChartImage(QWidget& chart, const QString& path);

void CopyChartImage(QWidget& chart);

}  // namespace torv::ui
