#pragma once
// The report's horizontal bar chart (a tornado: each row's change at the low
// and at the high value from a base) drawn with cairo into a rectangle, and
// the drawing helpers the report's blocks share.
#include <cairo.h>

#include <string>
#include <vector>

#include "report/pdf_report.h"

namespace torv::report {

namespace pdf_detail {
// Text cairo can take: bytes that are not UTF-8 become '?'.
std::string ValidUtf8(const std::string& text);
// The numbers of an axis: about `wanted` steps of 1, 2 or 5 times a power of ten.
std::vector<double> Ticks(double low, double high, int wanted);
// A tick's number with as many decimals as its step needs.
std::string TickText(double value, double step);
// The report's font at `size` points.
void SelectFont(cairo_t* cr, double size, bool bold);
// A light grey grid line from (x0, y0) to (x1, y1); black is the colour again
// after it.
void GridLine(cairo_t* cr, double x0, double y0, double x1, double y1);
}  // namespace pdf_detail

// The height the bars take: a row per label, the legend above and the axis
// below, the rows made thinner when that would exceed `most` points.
double PdfBarsHeight(const PdfBars& bars, double most);

// Draws the bars in the rectangle at (`left`, `top`), `width` by `height`:
// the labels on the left (cut with "..." to fit), a line at 0 for the base,
// the low and the high bar of each row in two colours with their whiskers, x
// ticks, the x title under them and a legend above.
void DrawPdfBars(cairo_t* cr, const PdfBars& bars, double left, double top, double width, double height);

}  // namespace torv::report
