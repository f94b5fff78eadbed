/*
 * Draws a horizontal bar chart in a given rectangle. PdfBarsHeight chooses the height from the
 * number of rows, and DrawPdfBars works the row height back out of it, so both must use the same
 * legend and axis heights. Drawing first measures the labels, which fixes the plot's left edge,
 * then finds the axis range from the values, and then paints the legend, grid, rows and base line
 * in that order, later parts over earlier ones. Missing and undefined values travel as NaN and are
 * skipped where they would be drawn.
 */
#include "report/pdf_bars.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace torv::report {
namespace {

using namespace pdf_detail;  // the drawing helpers the report files share

constexpr double kRowHeight = 18;
constexpr double kThinnestRow = 6;
constexpr double kLegendHeight = 14;
constexpr double kAxisHeight = 30;  // tick numbers and the x title
constexpr double kLabelSize = 7.5;

struct Colour {
  double R, G, B;
};
constexpr Colour kLowColour{0.27, 0.51, 0.78}, kHighColour{0.84, 0.43, 0.16};

// The value vectors may be shorter than the labels; a missing entry becomes NaN, which the
// isfinite tests leave out.
double At(const std::vector<double>& values, size_t i) { return i < values.size() ? values[i] : std::nan(""); }

double TextWidth(cairo_t* cr, const std::string& text) {
  // Measures in the font set last on `cr`, so SelectFont has to come before it.
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

void ShowText(cairo_t* cr, double x, double baseline, const std::string& text) {
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, text.c_str());
}

// `text` cut at a character boundary and ended with "..." so it is at most
// `width` wide; whole when it fits.
std::string Fitted(cairo_t* cr, const std::string& text, double width) {
  if (TextWidth(cr, text) <= width) return text;
  std::string cut = text;
  while (!cut.empty()) {
    // A byte with the top bits 10 continues a UTF-8 character. The loop runs back to a byte that
    // does not, and a lead byte left without its continuation is removed next, so what remains
    // ends on a whole character.
    do cut.pop_back();
    while (!cut.empty() && (static_cast<unsigned char>(cut.back()) >> 6) == 0x2);
    if (!cut.empty() && static_cast<unsigned char>(cut.back()) >= 0xC0) cut.pop_back();
    if (TextWidth(cr, cut + "...") <= width) return cut + "...";
  }
  return "...";
}

}  // namespace

double PdfBarsHeight(const PdfBars& bars, double most) {
  const double rows = static_cast<double>(std::max<size_t>(1, bars.Labels.size()));
  // With 741.89 points at most, 10 labels keep rows of 18 and take 14 + 180 + 30 = 224; 50 labels
  // get rows of about 13.96 and fill the height. Rows are not made thinner than 6, even when the
  // total then passes `most`.
  const double row = std::clamp((most - kLegendHeight - kAxisHeight) / rows, kThinnestRow, kRowHeight);
  return kLegendHeight + rows * row + kAxisHeight;
}

void DrawPdfBars(cairo_t* cr, const PdfBars& bars, double left, double top, double width, double height) {
  const size_t rows = bars.Labels.size();
  const double rowHeight = (height - kLegendHeight - kAxisHeight) / static_cast<double>(std::max<size_t>(1, rows));
  // The labels are converted before they are measured, so the widths belong to the text that is
  // drawn.
  std::vector<std::string> labels;
  for (const std::string& label : bars.Labels) labels.push_back(ValidUtf8(label));

  // The labels take what they need up to a third of the width.
  SelectFont(cr, kLabelSize, false);
  double labelWidth = 0;
  for (const std::string& label : labels) labelWidth = std::max(labelWidth, TextWidth(cr, label));
  labelWidth = std::min(labelWidth, width / 3);
  const double plotLeft = left + labelWidth + 8, plotRight = left + width - 8;
  const double plotTop = top + kLegendHeight, plotBottom = plotTop + rowHeight * static_cast<double>(rows);

  // The axis spans 0 and every known bar end and whisker.
  double low = 0, high = 0;
  for (const std::vector<double>* values :
       {&bars.Low, &bars.High, &bars.LowCiLow, &bars.LowCiHigh, &bars.HighCiLow, &bars.HighCiHigh})
    for (size_t i = 0; i < std::min(rows, values->size()); ++i)
      if (std::isfinite((*values)[i])) {
        low = std::min(low, (*values)[i]);
        high = std::max(high, (*values)[i]);
      }
  const std::vector<double> ticks = Ticks(low, high, 6);
  // The ticks reach at least from `low` to `high`, so px keeps the bars and whiskers inside the
  // frame. With no values at all Ticks still gives a range above zero, and px does not divide by
  // zero.
  const double x0 = ticks.front(), x1 = ticks.back();
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
  auto px = [&](double x) { return plotLeft + (x - x0) / (x1 - x0) * (plotRight - plotLeft); };

  // Legend, top right.
  SelectFont(cr, kLabelSize, false);
  // Built from right to left, name before colour square, so it reads "at low", "at high" on the
  // page.
  double lx = plotRight;
  for (const auto& [name, colour] : {std::pair{"at high", kHighColour}, std::pair{"at low", kLowColour}}) {
    lx -= TextWidth(cr, name);
    cairo_set_source_rgb(cr, 0, 0, 0);
    ShowText(cr, lx, top + 8, name);
    lx -= 12;
    cairo_set_source_rgb(cr, colour.R, colour.G, colour.B);
    cairo_rectangle(cr, lx, top + 1.5, 8, 8);
    cairo_fill(cr);
    lx -= 10;
  }

  // Grid and tick numbers.
  cairo_set_line_width(cr, 0.3);
  for (double t : ticks) {
    GridLine(cr, px(t), plotTop, px(t), plotBottom);
    const std::string text = TickText(t, step);
    ShowText(cr, px(t) - TextWidth(cr, text) / 2, plotBottom + 10, text);
  }
  cairo_set_line_width(cr, 0.75);
  cairo_rectangle(cr, plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop);
  cairo_stroke(cr);

  // Rows: the label, the low bar over the high bar, each with its whisker.
  const double barHeight = rowHeight * 0.34;
  for (size_t i = 0; i < rows; ++i) {
    const double rowTop = plotTop + rowHeight * static_cast<double>(i);
    // The text shrinks with rows thinner than about 9.4: a row of 6 gets a size of 4.8. The font
    // is set before Fitted, which measures with it.
    SelectFont(cr, std::min(kLabelSize, rowHeight * 0.8), false);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const std::string label = Fitted(cr, labels[i], labelWidth);
    ShowText(cr, plotLeft - 6 - TextWidth(cr, label), rowTop + rowHeight / 2 + 2.5, label);
    // The bars cover 0.14 to 0.48 and 0.52 to 0.86 of the row: in a row of 18, from 2.52 to 8.64
    // and from 9.36 to 15.48.
    const struct {
      double Value, CiLow, CiHigh;
      Colour Fill;
      double Top;
    } ends[] = {
        {At(bars.Low, i), At(bars.LowCiLow, i), At(bars.LowCiHigh, i), kLowColour, rowTop + rowHeight * 0.14},
        {At(bars.High, i), At(bars.HighCiLow, i), At(bars.HighCiHigh, i), kHighColour, rowTop + rowHeight * 0.52}};
    for (const auto& end : ends) {
      if (std::isfinite(end.Value)) {
        cairo_set_source_rgb(cr, end.Fill.R, end.Fill.G, end.Fill.B);
        // A change can lie on either side of 0, so the ends are sorted first; the least width of
        // 0.5 keeps a change of 0 visible.
        const double a = std::min(px(0), px(end.Value)), b = std::max(px(0), px(end.Value));
        cairo_rectangle(cr, a, end.Top, std::max(b - a, 0.5), barHeight);
        cairo_fill(cr);
      }
      // A whisker needs both of its bounds, but not the bar's own value.
      if (std::isfinite(end.CiLow) && std::isfinite(end.CiHigh)) {
        const double middle = end.Top + barHeight / 2, cap = barHeight * 0.4;
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_set_line_width(cr, 0.6);
        cairo_move_to(cr, px(end.CiLow), middle);
        cairo_line_to(cr, px(end.CiHigh), middle);
        for (double x : {px(end.CiLow), px(end.CiHigh)}) {
          cairo_move_to(cr, x, middle - cap);
          cairo_line_to(cr, x, middle + cap);
        }
        cairo_stroke(cr);
      }
    }
  }

  // The base.
  cairo_set_source_rgb(cr, 0, 0, 0);
  // Drawn after the bars so that the line at 0 stays visible over their ends.
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, px(0), plotTop);
  cairo_line_to(cr, px(0), plotBottom);
  cairo_stroke(cr);

  SelectFont(cr, 8, false);
  const std::string title = ValidUtf8(bars.XTitle);
  ShowText(cr, (plotLeft + plotRight) / 2 - TextWidth(cr, title) / 2, plotBottom + 24, title);
}

}  // namespace torv::report
