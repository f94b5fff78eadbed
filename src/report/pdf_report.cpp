/*
 * Turns a document of headings, lines, tables, charts and bars into a PDF with cairo. AnalysisPdf
 * builds such a document from an analysis report, PdfBytes renders it and WritePdfReport puts the
 * bytes into a file. Layout walks through the blocks in order with one cursor, y_, and turns the
 * page when the next piece does not fit. Rendering runs twice: the first pass drops its bytes and
 * counts the pages, so that the second can print "page 2 of 5" in the footers. Measuring and
 * drawing share cairo's current font, which has to be set before either.
 */
#include "report/pdf_report.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <variant>

#include "report/pdf_bars.h"
#include "support/file_replacement.h"

namespace torv::report {

void PdfDocument::Heading(std::string text) {
  // The braces follow the order kind, text, table, chart, bars. Layout reads the text and the one
  // member that belongs to the kind; the others stay empty.
  Blocks.push_back({PdfBlock::Kind::Heading, std::move(text), {}, {}, {}});
}
void PdfDocument::Line(std::string text) { Blocks.push_back({PdfBlock::Kind::Line, std::move(text), {}, {}, {}}); }
void PdfDocument::Lines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Line(line);
}
void PdfDocument::AddTable(PdfTable table, std::string caption) {
  // The caption of a table, chart or bars travels in the block's Text.
  Blocks.push_back({PdfBlock::Kind::Table, std::move(caption), std::move(table), {}, {}});
}
void PdfDocument::AddChart(PdfChart chart, std::string caption) {
  Blocks.push_back({PdfBlock::Kind::Chart, std::move(caption), {}, std::move(chart), {}});
}
void PdfDocument::AddBars(PdfBars bars, std::string caption) {
  Blocks.push_back({PdfBlock::Kind::Bars, std::move(caption), {}, {}, std::move(bars)});
}

PdfTable PdfTableOf(const Table& table) {
  PdfTable drawn;
  const std::vector<size_t> shown = table.ShownColumns();
  for (size_t c : shown) drawn.Headings.push_back(table.Columns[c].Heading);
  for (const auto& row : table.Rows) {
    std::vector<std::string> cells;
    // A row shorter than the columns gets empty cells, so the others stay under their headings.
    for (size_t c : shown) cells.push_back(c < row.size() ? row[c].Shown : std::string());
    drawn.Rows.push_back(std::move(cells));
  }
  return drawn;
}

namespace pdf_detail {

// Text cairo can take: bytes that are not UTF-8 become '?', so a stray byte
// in a scenario's description cannot put the drawing into an error state.
std::string ValidUtf8(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length: 0xC3 begins a character of 2 bytes, 0xE2 one of 3. A
    // continuation byte in this place gives 0 and is refused.
    size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    // A character cut off by the end of the text is refused before its missing bytes are read. A
    // newline is refused too and shows as '?'.
    bool ok = length > 0 && i + length <= text.size() && !(byte < 0x20 && byte != '\t');
    for (size_t k = 1; ok && k < length; ++k) ok = (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
    if (ok && length > 1) {
      // No overlong forms, surrogates or code points past U+10FFFF.
      const auto second = static_cast<unsigned char>(text[i + 1]);
      // 0xC0 and 0xC1 could only spell values below 0x80, which have a form of one byte. The tests
      // on the second byte below do the same for the longer forms and bound the range.
      if (length == 2) ok = byte >= 0xC2;
      if (length == 3) ok = !(byte == 0xE0 && second < 0xA0) && !(byte == 0xED && second >= 0xA0);
      if (length == 4) ok = byte <= 0xF4 && !(byte == 0xF0 && second < 0x90) && !(byte == 0xF4 && second >= 0x90);
    }
    if (!ok) {
      out += byte == '\t' ? ' ' : '?';
      ++i;
      continue;
    }
    out.append(text, i, length);
    i += length;
  }
  return out;
}

// The numbers of an axis: about `wanted` steps of 1, 2 or 5 times a power of ten.
std::vector<double> Ticks(double low, double high, int wanted) {
  // An empty range is widened by half a unit each way, so that the logarithm below has a positive
  // argument and callers can divide by the span of the ticks.
  if (!(high > low)) {
    low -= 0.5;
    high += 0.5;
  }
  const double rough = (high - low) / wanted;
  // For 0 to 7 with 5 steps wanted, rough is 1.4 and power 1, so the step becomes 2. The factor 10
  // covers a rough step above 5 times the power.
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= rough) {
      step = m * power;
      break;
    }
  std::vector<double> ticks;
  // Starts at the multiple of the step at or below `low`. The small allowance keeps a last tick
  // that repeated adding has pushed just past `high`.
  for (double t = std::floor(low / step) * step; t <= high + step * 1e-9; t += step) ticks.push_back(t);
  // The last tick must not lie below `high`, since the callers use the first and last ticks as the
  // ends of the axis: 0, 2, 4, 6 for a range up to 7 gets an 8.
  if (ticks.back() < high) ticks.push_back(ticks.back() + step);
  return ticks;
}

std::string TickText(double value, double step) {
  char text[32];
  // A step of 0.2 needs 1 decimal and one of 0.05 needs 2. Taking off 1e-9 keeps a step of 0.1 at
  // 1 decimal when its logarithm comes out slightly off.
  const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  // Adding up steps can leave a tiny remainder where 0 is meant, which would print as "-0.0" if
  // negative.
  if (std::fabs(value) < step * 1e-9) value = 0;
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

void SelectFont(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// The line width is the caller's to set; only the colour is changed and put back to black.
void GridLine(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
}

}  // namespace pdf_detail

namespace {

using namespace pdf_detail;  // the drawing helpers the report files share

// A4 in points, and the margins.
constexpr double kPageWidth = 595.276;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 50;
// 595.276 - 100 = 495.276 points, the limit for wrapped text and for tables.
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
constexpr double kBottom = kPageHeight - kMargin;  // where the body stops; the footer lies below
constexpr double kLineSize = 9;
constexpr double kTableSize = 8;
constexpr double kSmallestTableSize = 5.5;
constexpr double kCellPadding = 4;
constexpr double kChartHeight = 250;

bool IsNumberText(const std::string& text) {
  // An empty cell counts as a number, so a missing value does not turn a column of numbers to left
  // alignment.
  if (text.empty()) return true;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  // The whole text has to be used up: "1.74" is a number, "0.2 to 3.3" is not.
  return end != text.c_str() && *end == '\0';
}

// Lays the document out page by page; draws as it goes when `draw`, and
// counts the pages either way.
class Layout {
 public:
  // Keeps a reference, so the document must outlive the layout. A total of 0 stands for not known
  // yet and leaves "of N" out of the footer.
  Layout(cairo_t* cr, const PdfDocument& document, int totalPages)
      : cr_(cr), document_(document), totalPages_(totalPages) {}

  int Run() {
    y_ = kMargin;
    Font(16, true);
    Wrapped(document_.Title.empty() ? std::string("Report") : document_.Title, 16, true);
    y_ += 6;
    for (size_t b = 0; b < document_.Blocks.size(); ++b) {
      const PdfBlock& block = document_.Blocks[b];
      switch (block.As) {
        case PdfBlock::Kind::Heading:
          // A heading stays with the start of what follows it.
          Room(12 * 1.4 + 8 + (b + 1 < document_.Blocks.size() ? StartHeight(b + 1) : 0));
          y_ += 6;
          Wrapped(block.Text, 12, true);
          y_ += 2;
          break;
        case PdfBlock::Kind::Line:
          Wrapped(block.Text, kLineSize, false);
          break;
        case PdfBlock::Kind::Table:
          DrawTable(block.Table, block.Text);
          break;
        case PdfBlock::Kind::Chart:
          DrawChart(block.Chart, block.Text);
          break;
        case PdfBlock::Kind::Bars:
          DrawBars(block.Bars, block.Text);
          break;
      }
    }
    // NewPage closes the earlier pages; the last one is closed here, so even a document without
    // blocks gives one page with its footer.
    Footer();
    cairo_show_page(cr_);
    return page_;
  }

 private:
  // The height of what must stand together at the start of Blocks[b]: a
  // line, a table's caption, heading and first rows, or a chart; the lines
  // after a heading with the block that follows them.
  double StartHeight(size_t b) const {
    const PdfBlock& block = document_.Blocks[b];
    switch (block.As) {
      // Of several headings in a row, each keeps room only for itself and not for what comes after
      // the next one.
      case PdfBlock::Kind::Heading:
        return 0;
      case PdfBlock::Kind::Line:
        // For a line followed by a chart without caption this gives 12.15 + 260 = 272.15, and the
        // heading before it asks Room for 24.8 more. A line followed by another line counts alone,
        // so the recursion goes one step at most.
        return kLineSize * 1.35 + (b + 1 < document_.Blocks.size() && document_.Blocks[b + 1].As != PdfBlock::Kind::Line
                                       ? StartHeight(b + 1)
                                       : 0);
      case PdfBlock::Kind::Table:
        return kLineSize * 1.5 + 4 +
               kTableSize * 1.5 * static_cast<double>(1 + std::min<size_t>(3, block.Table.Rows.size()));
      case PdfBlock::Kind::Chart:
        return (block.Text.empty() ? 0 : kLineSize * 1.6) + kChartHeight + 10;
      case PdfBlock::Kind::Bars:
        return (block.Text.empty() ? 0 : kLineSize * 1.6) + PdfBarsHeight(block.Bars, kBottom - kMargin) + 10;
    }
    return 0;
  }

  void Font(double size, bool bold) { pdf_detail::SelectFont(cr_, size, bold); }
  double Width(const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text.c_str(), &extents);
    return extents.x_advance;
  }
  void Text(double x, double baseline, const std::string& text) {
    cairo_move_to(cr_, x, baseline);
    cairo_show_text(cr_, text.c_str());
  }

  void Footer() {
    // Leaves the small footer font selected, so code that goes on after a page change has to set
    // its own font again.
    Font(7, false);
    cairo_set_source_rgb(cr_, 0.35, 0.35, 0.35);
    std::string footer = ValidUtf8(document_.Title) + "  \xE2\x80\x94  page " + std::to_string(page_);
    if (totalPages_ > 0) footer += " of " + std::to_string(totalPages_);
    Text(kPageWidth - kMargin - Width(footer), kPageHeight - kMargin / 2, footer);
    cairo_set_source_rgb(cr_, 0, 0, 0);
  }
  void NewPage() {
    // The footer comes before cairo_show_page, which ends the page, and before the count goes up,
    // because it prints the number of the page being closed.
    Footer();
    cairo_show_page(cr_);
    ++page_;
    y_ = kMargin;
  }
  // Starts a new page unless `height` fits below the current position.
  void Room(double height) {
    // At the top of a page no new one is started, so a block taller than the page does not leave
    // an empty page in front of it.
    if (y_ + height > kBottom && y_ > kMargin) NewPage();
  }

  // A paragraph, broken between words to the width of the page.
  void Wrapped(const std::string& raw, double size, bool bold) {
    Font(size, bold);
    const double step = size * 1.35;
    const std::string text = ValidUtf8(raw);
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    // The <= lets an empty text through once, which gives one empty line: this is how Line("")
    // makes a gap between sections.
    while (i <= text.size()) {
      size_t space = text.find(' ', i);
      if (space == std::string::npos) space = text.size();
      const std::string word = text.substr(i, space - i);
      const std::string tried = line.empty() ? word : line + " " + word;
      // A word is put on an empty line without regard to its width, so one longer than the page
      // stays whole on a line of its own.
      if (!line.empty() && Width(tried) > kContentWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line = tried;
      }
      i = space + 1;
    }
    lines.push_back(line);
    for (const std::string& l : lines) {
      Room(step);
      // Room may have turned the page, and the footer then changed the font.
      Font(size, bold);
      Text(kMargin, y_ + size, l);
      y_ += step;
    }
  }

  void DrawTable(const PdfTable& table, const std::string& caption) {
    const size_t columns = table.Headings.size();
    // Without headings there are no columns to lay out, and the caption is not drawn either.
    if (columns == 0) return;
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : table.Rows) {
      // Rows are brought to the number of headings: missing cells become empty and extra ones are
      // dropped. The rest of the method can then index by column without checks.
      std::vector<std::string> cells(columns);
      for (size_t c = 0; c < columns && c < row.size(); ++c) cells[c] = ValidUtf8(row[c]);
      rows.push_back(std::move(cells));
    }
    std::vector<std::string> headings;
    for (const std::string& h : table.Headings) headings.push_back(ValidUtf8(h));
    // A column is aligned right unless one of its cells is not a number; its heading follows the
    // same side.
    std::vector<bool> right(columns, true);
    for (size_t c = 0; c < columns; ++c)
      for (const auto& row : rows) right[c] = right[c] && IsNumberText(row[c]);

    // The widths at the usual size; a table wider than the page is drawn smaller,
    // and one still too wide at the smallest size has its widest columns cut.
    auto naturalWidths = [&](double size) {
      std::vector<double> width(columns, 0);
      // Headings are drawn bold, so they are measured bold.
      Font(size, true);
      for (size_t c = 0; c < columns; ++c) width[c] = Width(headings[c]);
      Font(size, false);
      for (const auto& row : rows)
        for (size_t c = 0; c < columns; ++c) width[c] = std::max(width[c], Width(row[c]));
      for (double& w : width) w += 2 * kCellPadding;
      return width;
    };
    double size = kTableSize;
    std::vector<double> width = naturalWidths(size);
    double total = 0;
    for (double w : width) total += w;
    if (total > kContentWidth) {
      // A table 600 wide at size 8 goes to 8 * 495.276 / 600, about 6.6. One 1000 wide would need
      // about 4 and stops at 5.5, which leaves the rest to the cutting below.
      size = std::max(kSmallestTableSize, size * kContentWidth / total);
      width = naturalWidths(size);
      total = 0;
      for (double w : width) total += w;
      // Each turn brings the widest column down to the next width, or by what is still too much if
      // that is less. Widths 300, 200, 100 are 104.724 over: the first loses 100, then one of the
      // two at 200 loses 4.724.
      while (total > kContentWidth + 0.01) {
        const auto widest = std::max_element(width.begin(), width.end());
        double next = 0;
        for (double w : width)
          if (w < *widest) next = std::max(next, w);
        const double cut = std::min(*widest - std::max(next, 4 * kCellPadding), total - kContentWidth);
        // No column is cut below 16, four paddings; once the widest has reached that, nothing more
        // can be gained and the loop has to end.
        if (cut <= 0) break;
        *widest -= cut;
        total -= cut;
      }
    }
    const double rowHeight = size * 1.5;

    auto headingRow = [&](bool continued) {
      // On a following page the line is drawn even without a caption, to show that the table goes
      // on.
      if (!caption.empty() || continued) {
        if (!continued) y_ += 4;
        Font(kLineSize, true);
        Text(kMargin, y_ + kLineSize, ValidUtf8(caption) + (continued ? " (continued)" : ""));
        y_ += kLineSize * 1.5;
      }
      cairo_set_source_rgb(cr_, 0.9, 0.9, 0.9);
      cairo_rectangle(cr_, kMargin, y_, total, rowHeight);
      cairo_fill(cr_);
      cairo_set_source_rgb(cr_, 0, 0, 0);
      DrawRow(headings, width, right, size, true);
    };
    // The heading and up to three rows start together, so a heading is not left alone at the foot
    // of a page. The 4 points are the gap that headingRow adds above a caption.
    const size_t keepWith = std::min<size_t>(rows.size(), 3);
    Room((caption.empty() ? 0 : kLineSize * 1.5) + rowHeight * static_cast<double>(1 + keepWith) + 4);
    headingRow(false);
    for (size_t r = 0; r < rows.size(); ++r) {
      // The page is turned row by row, and the headings are repeated on the new one, so the
      // columns stay readable in a long table.
      if (y_ + rowHeight > kBottom) {
        NewPage();
        headingRow(true);
      }
      DrawRow(rows[r], width, right, size, false);
    }
    cairo_set_line_width(cr_, 0.5);
    cairo_move_to(cr_, kMargin, y_);
    cairo_line_to(cr_, kMargin + total, y_);
    cairo_stroke(cr_);
    y_ += 8;
  }

  void DrawRow(const std::vector<std::string>& cells, const std::vector<double>& width, const std::vector<bool>& right,
               double size, bool bold) {
    const double rowHeight = size * 1.5;
    Font(size, bold);
    double x = kMargin;
    for (size_t c = 0; c < cells.size(); ++c) {
      // The clip keeps the text of a cut column from running into its neighbour. It must be undone
      // for each cell, because cairo intersects a new clip with the old one and the next cell
      // would not show.
      cairo_save(cr_);
      cairo_rectangle(cr_, x, y_, width[c] - kCellPadding / 2, rowHeight);
      cairo_clip(cr_);
      const double w = Width(cells[c]);
      const bool alignRight = right[c];
      // Text too wide for its column starts at the left even in a column aligned right, so the
      // clip takes its end and not its beginning. A column 40 wide has room for 32.
      const double tx =
          alignRight && w <= width[c] - 2 * kCellPadding ? x + width[c] - kCellPadding - w : x + kCellPadding;
      Text(tx, y_ + size * 1.12, cells[c]);
      cairo_restore(cr_);
      x += width[c];
    }
    // `bold` marks the heading row, which alone gets a rule below it.
    if (bold) {
      cairo_set_line_width(cr_, 0.5);
      cairo_move_to(cr_, kMargin, y_ + rowHeight);
      cairo_line_to(cr_, x, y_ + rowHeight);
      cairo_stroke(cr_);
    }
    y_ += rowHeight;
  }

  void DrawChart(const PdfChart& chart, const std::string& caption) {
    const double captionHeight = caption.empty() ? 0 : kLineSize * 1.6;
    Room(captionHeight + kChartHeight + 10);
    if (!caption.empty()) {
      Font(kLineSize, true);
      Text(kMargin, y_ + kLineSize, ValidUtf8(caption));
      y_ += captionHeight;
    }
    // The plot area inside the axes' labels.
    const double left = kMargin + 48, right = kMargin + kContentWidth - 8;
    // The 34 points below the plot hold the tick numbers at 10 and the x title at 24.
    const double top = y_ + 6, bottom = y_ + kChartHeight - 34;
    std::vector<double> xs, ys;
    // Points without a finite X and Y are left out here, so the line joins the neighbours of a
    // gap; the band further down breaks there instead.
    for (size_t i = 0; i < std::min(chart.X.size(), chart.Y.size()); ++i)
      if (std::isfinite(chart.X[i]) && std::isfinite(chart.Y[i])) {
        xs.push_back(chart.X[i]);
        ys.push_back(chart.Y[i]);
      }
    std::vector<double> allX = xs, allY = ys;
    for (size_t i = 0; i < std::min(chart.MarkX.size(), chart.MarkY.size()); ++i)
      if (std::isfinite(chart.MarkX[i]) && std::isfinite(chart.MarkY[i])) {
        allX.push_back(chart.MarkX[i]);
        allY.push_back(chart.MarkY[i]);
      }
    // allX and allY hold the line's points first, then the marks, then the band. The marks are
    // drawn later as the entries from xs.size() to marksEnd; the band's entries only widen the
    // axes.
    const size_t marksEnd = allX.size();
    for (const std::vector<double>* band : {&chart.BandLow, &chart.BandHigh})
      for (size_t i = 0; i < std::min(band->size(), chart.X.size()); ++i)
        if (std::isfinite(chart.X[i]) && std::isfinite((*band)[i])) {
          allX.push_back(chart.X[i]);
          allY.push_back((*band)[i]);
        }
    cairo_set_line_width(cr_, 0.75);
    cairo_rectangle(cr_, left, top, right - left, bottom - top);
    cairo_stroke(cr_);
    Font(7.5, false);
    // The smallest and largest values do not exist for an empty list, so the axes are skipped; the
    // frame and the titles are drawn all the same.
    if (allX.empty()) {
      const std::string none = "No points to draw";
      Text((left + right) / 2 - Width(none) / 2, (top + bottom) / 2, none);
    } else {
      const std::vector<double> tx =
          Ticks(*std::min_element(allX.begin(), allX.end()), *std::max_element(allX.begin(), allX.end()), 8);
      const std::vector<double> ty =
          Ticks(*std::min_element(allY.begin(), allY.end()), *std::max_element(allY.begin(), allY.end()), 5);
      const double x0 = tx.front(), x1 = tx.back(), y0 = ty.front(), y1 = ty.back();
      auto px = [&](double x) { return left + (x - x0) / (x1 - x0) * (right - left); };
      // Cairo's y grows downward, so the lowest value maps to `bottom` and the highest to `top`.
      auto py = [&](double y) { return bottom - (y - y0) / (y1 - y0) * (bottom - top); };
      const double stepX = tx.size() > 1 ? tx[1] - tx[0] : 1, stepY = ty.size() > 1 ? ty[1] - ty[0] : 1;
      cairo_set_line_width(cr_, 0.3);
      for (double t : tx) {
        GridLine(cr_, px(t), top, px(t), bottom);
        const std::string label = TickText(t, stepX);
        Text(px(t) - Width(label) / 2, bottom + 10, label);
      }
      for (double t : ty) {
        GridLine(cr_, left, py(t), right, py(t));
        const std::string label = TickText(t, stepY);
        Text(left - 4 - Width(label), py(t) + 2.5, label);
      }
      cairo_set_source_rgb(cr_, 0.55, 0.55, 0.55);
      cairo_set_line_width(cr_, 0.6);
      for (const std::vector<double>* band : {&chart.BandLow, &chart.BandHigh}) {
        bool drawing = false;
        for (size_t i = 0; i < std::min(band->size(), chart.X.size()); ++i) {
          if (!std::isfinite(chart.X[i]) || !std::isfinite((*band)[i])) {
            // Ends the current piece; the next finite point begins a new one with a move instead
            // of a line across the gap.
            drawing = false;
            continue;
          }
          if (drawing) cairo_line_to(cr_, px(chart.X[i]), py((*band)[i]));
          else cairo_move_to(cr_, px(chart.X[i]), py((*band)[i]));
          drawing = true;
        }
        cairo_stroke(cr_);
      }
      cairo_set_source_rgb(cr_, 0.1, 0.25, 0.65);
      cairo_set_line_width(cr_, 1);
      for (size_t i = 0; i < xs.size(); ++i) {
        if (i == 0) cairo_move_to(cr_, px(xs[i]), py(ys[i]));
        else cairo_line_to(cr_, px(xs[i]), py(ys[i]));
      }
      // A single point gives a path without length, which would draw nothing, so it gets a small
      // square.
      if (xs.size() == 1) cairo_rectangle(cr_, px(xs[0]) - 1, py(ys[0]) - 1, 2, 2);
      cairo_stroke(cr_);
      cairo_set_source_rgb(cr_, 0.8, 0.1, 0.1);
      for (size_t i = xs.size(); i < marksEnd; ++i) cairo_rectangle(cr_, px(allX[i]) - 2, py(allY[i]) - 2, 4, 4);
      cairo_fill(cr_);
      cairo_set_source_rgb(cr_, 0, 0, 0);
    }
    Font(8, false);
    const std::string xTitle = ValidUtf8(chart.XTitle), yTitle = ValidUtf8(chart.YTitle);
    Text((left + right) / 2 - Width(xTitle) / 2, bottom + 24, xTitle);
    cairo_save(cr_);
    cairo_move_to(cr_, kMargin + 10, (top + bottom) / 2 + Width(yTitle) / 2);
    // A quarter turn makes the title read upward. It starts half its width below the middle and so
    // ends up centred on the plot's height; the save and restore keep the turn from what is drawn
    // later.
    cairo_rotate(cr_, -M_PI / 2);
    cairo_show_text(cr_, yTitle.c_str());
    cairo_restore(cr_);
    y_ += kChartHeight;
  }

  void DrawBars(const PdfBars& bars, const std::string& caption) {
    const double captionHeight = caption.empty() ? 0 : kLineSize * 1.6;
    // The caption's height is taken off the limit, because caption and bars share the page.
    const double height = PdfBarsHeight(bars, kBottom - kMargin - captionHeight);
    Room(captionHeight + height + 10);
    if (!caption.empty()) {
      Font(kLineSize, true);
      Text(kMargin, y_ + kLineSize, ValidUtf8(caption));
      y_ += captionHeight;
    }
    DrawPdfBars(cr_, bars, kMargin, y_, kContentWidth, height);
    y_ += height + 10;
  }

  // Borrowed: Render creates it and destroys it after the run.
  cairo_t* cr_;
  const PdfDocument& document_;
  int totalPages_;
  int page_ = 1;
  // The top of the next piece, in points from the top of the page. What draws moves it down by its
  // own height, and NewPage puts it back to the margin.
  double y_ = kMargin;
};

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  // Cairo hands over the file in pieces, so they are added up in the string passed as `closure`.
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t DropBytes(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// Draws the document on a PDF surface that hands its bytes to `write`; the
// pages drawn, or 0 with `error` set.
int Render(const PdfDocument& document, cairo_write_func_t write, void* closure, int totalPages, std::string& error) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write, closure, kPageWidth, kPageHeight);
  cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_5);
  // The title only: no date, so a document gives the same bytes whenever it is written.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, ValidUtf8(document.Title).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Torv");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
  cairo_t* cr = cairo_create(surface);
  const int pages = Layout(cr, document, totalPages).Run();
  // Cairo keeps the first error and ignores drawing after it, so one look at the end covers the
  // whole layout.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing writes out the rest of the file through `write`, so `closure` must still be there,
  // and an error in this step shows only in the surface's status, read next.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("the report could not be drawn: ") + cairo_status_to_string(status) + ".";
    // Layout counts pages from 1, so 0 cannot be mistaken for a result.
    return 0;
  }
  return pages;
}

// The value of a cell as a number: none for a text or no value.
double NumberOf(const Value& value) {
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const long long* n = std::get_if<long long>(&value)) return static_cast<double>(*n);
  // NaN fits both uses: charts and bars leave out values that are not finite.
  return std::nan("");
}

// The running mean's points (JSON keys r, mean, ci_low, ci_high) as a chart;
// none when the table lacks a column.
std::optional<PdfChart> RunningMeanChart(const Table& table) {
  std::optional<size_t> r, mean, low, high;
  for (size_t c = 0; c < table.Columns.size(); ++c) {
    // Columns are found by key, so their order in the table is free.
    const std::string& key = table.Columns[c].JsonKey;
    if (key == "r") r = c;
    if (key == "mean") mean = c;
    if (key == "ci_low") low = c;
    if (key == "ci_high") high = c;
  }
  if (!r || !mean || !low || !high) return std::nullopt;
  PdfChart chart;
  chart.XTitle = "Replications (R)";
  chart.YTitle = "Mean log SSR";
  for (const auto& row : table.Rows) {
    // A row must have a cell for each of the four columns found; the indexes are used without a
    // check.
    chart.X.push_back(NumberOf(row[*r].Exact));
    chart.Y.push_back(NumberOf(row[*mean].Exact));
    chart.BandLow.push_back(NumberOf(row[*low].Exact));
    chart.BandHigh.push_back(NumberOf(row[*high].Exact));
  }
  return chart;
}

// A sensitivity study's effects (JSON keys param, effect_low, effect_high and
// their interval bounds) as tornado bars in the table's order; none when the
// table lacks a column.
std::optional<PdfBars> EffectBars(const Table& table) {
  // The order is tied to the numbers below: number(1) is effect_low, number(6) is
  // effect_high_ci_high.
  const char* const keys[] = {"param",
                              "effect_low",
                              "effect_high",
                              "effect_low_ci_low",
                              "effect_low_ci_high",
                              "effect_high_ci_low",
                              "effect_high_ci_high"};
  size_t column[std::size(keys)];
  for (size_t k = 0; k < std::size(keys); ++k) {
    const auto found =
        std::find_if(table.Columns.begin(), table.Columns.end(), [&](const Column& c) { return c.JsonKey == keys[k]; });
    // One key not found means the table is of another kind. AnalysisPdf tries this on all its
    // tables and relies on it to pick out the right ones.
    if (found == table.Columns.end()) return std::nullopt;
    column[k] = static_cast<size_t>(found - table.Columns.begin());
  }
  PdfBars bars;
  for (const auto& row : table.Rows) {
    auto number = [&](size_t k) { return column[k] < row.size() ? NumberOf(row[column[k]].Exact) : std::nan(""); };
    bars.Labels.push_back(column[0] < row.size() ? row[column[0]].Shown : std::string());
    bars.Low.push_back(number(1));
    bars.High.push_back(number(2));
    bars.LowCiLow.push_back(number(3));
    bars.LowCiHigh.push_back(number(4));
    bars.HighCiLow.push_back(number(5));
    bars.HighCiHigh.push_back(number(6));
  }
  return bars;
}

}  // namespace

int PdfPageCount(const PdfDocument& document) {
  std::string error;
  // A full layout with the bytes dropped. The error text is not passed on; a document that cannot
  // be drawn gives 0.
  return Render(document, DropBytes, nullptr, 0, error);
}

std::string PdfBytes(const PdfDocument& document, std::string& error) {
  error.clear();
  // The total is known only after a whole layout. The footer lies outside the body, so adding "of
  // N" to it in the second pass does not move any block or change the count.
  const int pages = Render(document, DropBytes, nullptr, 0, error);
  if (pages == 0) return {};
  std::string bytes;
  if (Render(document, AppendBytes, &bytes, pages, error) == 0) return {};
  return bytes;
}

std::string WritePdfReport(const PdfDocument& document, const std::filesystem::path& path) {
  std::string error;
  const std::string bytes = PdfBytes(document, error);
  // Drawing is finished before the file is touched, so a failure here leaves an existing report as
  // it was.
  if (!error.empty()) return "cannot write the report " + path.string() + ": " + error;
  return ReplaceFileContents(path, bytes, "report");
}

PdfDocument AnalysisPdf(const std::string& title, const std::vector<std::string>& settings, const Report& report) {
  PdfDocument document;
  document.Title = title;
  document.Heading("Settings");
  document.Lines(settings);
  document.Heading("Results");
  for (size_t i = 0; i < report.Sections.size(); ++i) {
    const Section& section = report.Sections[i];
    if (i > 0) document.Line("");  // sections stand apart, as in the printed form
    document.Lines(section.Lines);
    // A section may have no table, and an index past the end of the report's tables is passed
    // over.
    if (section.Table && *section.Table < report.Tables.size())
      document.AddTable(PdfTableOf(report.Tables[*section.Table]));
    document.Lines(section.After);
  }
  // The chart is an addition: the same table may already stand among the sections above.
  for (const Field& field : report.Fields)
    if (field.Key == "running_mean" && field.As == Field::Form::Rows && field.Table < report.Tables.size())
      if (std::optional<PdfChart> chart = RunningMeanChart(report.Tables[field.Table])) {
        document.Heading("Running mean of the log SSR");
        document.Line("The mean of the first R replications, with its 95% interval (grey), as R grows.");
        document.AddChart(std::move(*chart));
      }
  std::string output;
  // The name of the output goes into the axis title of the bars. A field of that key with another
  // type is passed over, since std::get would throw on it.
  for (const Field& field : report.Fields)
    if (field.Key == "output" && std::holds_alternative<std::string>(field.Single))
      output = std::get<std::string>(field.Single);
  for (const Table& table : report.Tables)
    if (std::optional<PdfBars> bars = EffectBars(table)) {
      bars->XTitle = output.empty() ? std::string("Change from the base") : "Change in " + output + " from the base";
      document.Heading("Tornado: change from the base");
      document.Line(
          "Each bar: the output's mean at the parameter's low or high value minus its mean at the base values; "
          "whiskers: 95% interval, paired on the seeds.");
      document.AddBars(std::move(*bars));
    }
  return document;
}

}  // namespace torv::report
