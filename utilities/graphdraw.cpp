// Drawing the charts of utilities/graphs.h: as text lines of CP437 block
// and shade characters, and as an SVG document.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/cp437.h"
#include "ui/basic.h"
#include "utilities/graphs.h"

namespace utilities {

namespace {

constexpr int kPlotRows = 14;        // value rows of a column chart, the zero line besides
constexpr int kLabelWidth = 11;      // "!##,###,###"
// The label's 11 columns, a blank and the axis mark take columns 0 to 12. Positions are byte
// offsets too, since the text lines hold one CP437 byte per column.
constexpr int kPlotColumn = 13;      // first column of the bars (0-based)
constexpr int kPlotWidth = kChartWidth - kPlotColumn;
constexpr int kRowLabelWidth = 24;   // "### " and a 20-character name
constexpr int kRowBarWidth = kChartWidth - kRowLabelWidth - 15;
constexpr int kFirstRowBar = 2;      // line of the first bar of a row chart
constexpr int kLastRowBar = kChartLines - 3;

size_t Slot(int index) { return static_cast<size_t>(index); }

// The value scale of a column chart: rows above and below the zero line,
// each `step` apart, the step a whole 1, 2 or 5 times a power of ten.
struct Scale {
  double step = 1;
  int above = 0;
  int below = 0;
};

Scale ScaleFor(const Chart& chart) {
  // Both start at zero, so the zero line belongs to the scale even when the values lie on one side
  // of it. With no values the step is 1 and there are no rows beyond the zero line.
  double high = 0, low = 0;
  auto take = [&](const std::vector<double>& values) {
    for (double v : values) {
      // An infinite value could not fit at any finite step, so it must not reach the search below.
      if (!std::isfinite(v)) continue;
      high = std::max(high, v);
      low = std::min(low, v);
    }
  };
  for (const Series& s : chart.bars) take(s.values);
  take(chart.net.values);
  Scale scale;
  for (double power = 1;; power *= 10) {
    for (double m : {1.0, 2.0, 5.0}) {
      // Rows counted as doubles first: amounts from a damaged file can be
      // far beyond what an int holds.
      const double above = std::ceil(high / (m * power) - 1e-9), below = std::ceil(-low / (m * power) - 1e-9);
      // Steps are tried as 1, 2, 5, 10, 20 and so on, and the first that fits wins. For 1200 and
      // -300 a step of 100 needs 12 + 3 = 15 rows, one too many, so 200 is taken with 6 above and
      // 2 below. The 1e-9 keeps a quotient a hair over a whole number from costing an extra row.
      if (above + below > kPlotRows) continue;
      scale.step = m * power;
      scale.above = static_cast<int>(above);
      scale.below = static_cast<int>(below);
      return scale;
    }
  }
}

// How many cells of a column a value fills, from the zero line out
// (negative: below it): the value rounded to whole steps.
int Cells(double value, const Scale& scale) {
  if (!std::isfinite(value)) return 0;
  // Halves round away from zero: at a step of 200, 300 fills 2 cells and 90 none. ScaleFor rounds
  // the extremes up, so the result stays within above and below.
  return static_cast<int>(std::lround(value / scale.step));
}

std::string Centred(const std::string& text, int width) {
  const int pad = std::max(0, (width - static_cast<int>(text.size())) / 2);
  return ui::Left(ui::Space(pad) + text, width);
}

// Overwrites from col on, padding the line with blanks when it is too short. What is put later
// covers what was there, which lets the net mark show on top of a bar.
void Put(std::string& line, int col, const std::string& text) {
  if (col < 0) return;
  if (line.size() < Slot(col) + text.size()) line.resize(Slot(col) + text.size(), ' ');
  line.replace(Slot(col), text.size(), text);
}

// Each month's columns: the width of its group, of each bar and where the
// net mark goes (-1: none).
struct Columns {
  int group = 0;
  int bar = 0;
  int mark = -1;
};

Columns ColumnsFor(const Chart& chart) {
  const int months = std::max<int>(1, static_cast<int>(chart.labels.size()));
  Columns c;
  c.group = std::min(10, kPlotWidth / months);
  const int series = std::max<int>(1, static_cast<int>(chart.bars.size()));
  const bool mark = !chart.net.values.empty();
  // One column of the group stays free as a gap and one more goes to the net mark. A group of 10
  // with two series and a net gives bars of (10 - 1 - 1) / 2 = 4, the mark at offset 8 and the gap
  // at 9.
  c.bar = std::max(1, (c.group - 1 - (mark ? 1 : 0)) / series);
  if (mark) c.mark = c.bar * series;
  return c;
}

std::vector<std::string> ColumnChartLines(const Chart& chart, const std::string& currency) {
  std::vector<std::string> lines(Slot(kChartLines));
  lines[0] = Centred(chart.title, kChartWidth);
  std::string legend = " ";
  for (const Series& s : chart.bars) legend += s.fill + s.fill + " " + s.name + "    ";
  if (!chart.net.values.empty()) legend += chart.net.fill + " " + chart.net.name;
  lines[1] = legend;

  const Scale scale = ScaleFor(chart);
  const Columns cols = ColumnsFor(chart);
  const int rows = scale.above + scale.below + 1;
  // Unused rows are left blank above the plot: 6 above and 2 below make 9 lines with the zero
  // line, so the first is 2 + 15 - 9 = 8 and the last 16, right over the month names on 17.
  const int firstLine = 2 + (kPlotRows + 1 - rows);  // the plot ends on line 16
  for (int i = 0; i < rows; ++i) {
    const int level = scale.above - i;  // in steps
    std::string line;
    const bool labelled = level % 2 == 0;
    if (labelled) line = MoneyText(currency, level * scale.step, false);
    line = ui::Right(ui::Space(kLabelWidth) + line, kLabelWidth) + " " + (level == 0 ? "┼"_cp : labelled ? "┤"_cp : "│"_cp);
    if (level == 0) line += ui::Repeat("─"_cp, cols.group * static_cast<int>(chart.labels.size()));
    for (size_t m = 0; m < chart.labels.size(); ++m) {
      const int at = kPlotColumn + static_cast<int>(m) * cols.group;
      for (size_t s = 0; s < chart.bars.size(); ++s) {
        const std::vector<double>& values = chart.bars[s].values;
        const int cells = m < values.size() ? Cells(values[m], scale) : 0;
        // A value of 3 cells fills levels 1 to 3, and one of -2 fills levels -1 and -2. Level 0 is
        // left to the axis line, so a bar that rounds to no cells leaves it unbroken.
        const bool filled = level > 0 ? cells >= level : level < 0 && cells <= level;
        if (filled) Put(line, at + static_cast<int>(s) * cols.bar, ui::Repeat(chart.bars[s].fill, cols.bar));
      }
      if (cols.mark >= 0 && m < chart.net.values.size() && Cells(chart.net.values[m], scale) == level)
        Put(line, at + cols.mark, chart.net.fill);
    }
    lines[Slot(firstLine + i)] = ui::RTrim(line);
  }

  std::string months = ui::Space(kPlotColumn), years = ui::Space(kPlotColumn);
  for (size_t m = 0; m < chart.labels.size(); ++m) {
    const int at = kPlotColumn + static_cast<int>(m) * cols.group;
    Put(months, at, chart.labels[m]);
    // A year is written under the first month and under each later January; the test relies on
    // that month being labelled exactly "Jan".
    if (m < chart.years.size() && (m == 0 || chart.labels[m] == "Jan"))
      Put(years, at, std::to_string(chart.years[m]));
  }
  lines[17] = ui::RTrim(months);
  lines[18] = ui::RTrim(years);
  lines[19] = " " + (chart.note.empty() ? chart.summary : chart.note);
  return lines;
}

std::vector<std::string> RowChartLines(const Chart& chart, const std::string& currency) {
  std::vector<std::string> lines(Slot(kChartLines));
  lines[0] = Centred(chart.title, kChartWidth);
  lines[1] = " No. Purchase Group             Amount";
  const std::vector<double> values = chart.bars.empty() ? std::vector<double>{} : chart.bars[0].values;
  double largest = 0;
  for (double v : values)
    if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
  int line = kFirstRowBar;
  for (size_t k = 0; k < chart.labels.size() && line <= kLastRowBar; ++k, ++line) {
    const double v = k < values.size() && std::isfinite(values[k]) ? values[k] : 0;
    // Bars are scaled by the largest absolute amount, so negative totals count by their size. When
    // every amount is zero the division is skipped.
    int length = largest > 0 ? static_cast<int>(std::lround(std::fabs(v) / largest * kRowBarWidth)) : 0;
    if (v != 0) length = std::max(1, length);
    // A group whose entries add up below zero (amounts entered negative) shows in shade.
    const std::string fill = v < 0 ? "░"_cp : chart.bars[0].fill;
    lines[Slot(line)] = ui::RTrim(ui::LSet(chart.labels[k], kRowLabelWidth) +
                                " " + ui::Right(ui::Space(14) + MoneyText(currency, v), 14) + " " + ui::Repeat(fill, length));
  }
  lines[19] = " " + (chart.note.empty() ? chart.summary : chart.note);
  return lines;
}

// ---- SVG ---------------------------------------------------------------------------

constexpr int kSvgWidth = 820;
constexpr int kPanelHeight = 440;
constexpr int kSvgLeft = 110;  // the plot area of a panel
constexpr int kSvgRight = 800;
constexpr int kSvgTop = 70;
constexpr int kSvgBottom = 380;
// Index 2 colours a lone series in a column chart, and 0 and 1 take turns when there are several.
// A row chart uses 0 for amounts from zero up and 1 for negative ones.
constexpr const char* kColours[] = {"#2e7d32", "#c62828", "#1565c0"};

// Text for the document: CP437 to UTF-8, with the characters XML reserves
// written as entities.
std::string Xml(const std::string& cp437) {
  std::string out;
  // Conversion comes first and escaping then works byte by byte, which holds because no byte of a
  // multi-byte UTF-8 character equals an ASCII one. Text calls this itself, so its callers pass
  // plain CP437 and must not escape beforehand.
  for (char c : platform::ToUtf8(cp437)) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

std::string Text(double x, double y, const std::string& text, const char* anchor = "start", int size = 12) {
  return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" font-size=\"" + std::to_string(size) +
         "\" text-anchor=\"" + anchor + "\">" + Xml(text) + "</text>\n";
}

std::string Rect(double x, double y, double w, double h, const char* colour) {
  // SVG does not accept a negative height, so a box drawn upward, as for a positive column value,
  // is turned over: y 300 with height -100 becomes y 200 with height 100.
  if (h < 0) {
    y += h;
    h = -h;
  }
  return "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(w) + "\" height=\"" +
         Number(h) + "\" fill=\"" + colour + "\"/>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const char* colour = "#000") {
  return "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) + "\" y2=\"" + Number(y2) +
         "\" stroke=\"" + colour + "\"/>\n";
}

double Finite(double v) { return std::isfinite(v) ? v : 0; }

std::string ColumnPanel(const Chart& chart, const std::string& currency) {
  const Scale scale = ScaleFor(chart);
  const int rows = std::max(1, scale.above + scale.below);
  // Pixels per unit of money. With a step of 200, 6 above and 2 below, it is 310 / 1600 = 0.19375,
  // zero lies at 70 + 1200 * 0.19375 = 302.5, and -400 lands on 380, the bottom. At least one row
  // is assumed, as an empty chart would otherwise divide by zero.
  const double unit = (kSvgBottom - kSvgTop) / (rows * scale.step);
  const double zero = kSvgTop + scale.above * scale.step * unit;
  auto y = [&](double v) { return zero - Finite(v) * unit; };
  std::string out;
  for (int level = -scale.below; level <= scale.above; ++level) {
    const double at = y(level * scale.step);
    out += Line(kSvgLeft, at, kSvgRight, at, level == 0 ? "#000" : "#ddd");
    out += Text(kSvgLeft - 6, at + 4, MoneyText(currency, level * scale.step, false), "end");
  }
  const size_t months = std::max<size_t>(1, chart.labels.size());
  const double group = (kSvgRight - kSvgLeft) / static_cast<double>(months);
  // Bars share the middle 80 percent of a month: 12 months give groups of 57.5 pixels, and two
  // series get 23 each.
  const double bar = group * 0.8 / static_cast<double>(std::max<size_t>(1, chart.bars.size()));
  for (size_t m = 0; m < chart.labels.size(); ++m) {
    const double left = kSvgLeft + static_cast<double>(m) * group + group * 0.1;
    for (size_t s = 0; s < chart.bars.size(); ++s) {
      const double v = m < chart.bars[s].values.size() ? Finite(chart.bars[s].values[m]) : 0;
      out += Rect(left + static_cast<double>(s) * bar, zero, bar, y(v) - zero, kColours[chart.bars.size() == 1 ? 2 : s % 2]);
    }
    out += Text(left + group * 0.4, kSvgBottom + 18, chart.labels[m], "middle", 11);
    if (m < chart.years.size() && (m == 0 || chart.labels[m] == "Jan"))
      out += Text(left + group * 0.4, kSvgBottom + 32, std::to_string(chart.years[m]), "middle", 11);
  }
  if (!chart.net.values.empty()) {
    std::string points;
    for (size_t m = 0; m < chart.net.values.size(); ++m) {
      const double x = kSvgLeft + (static_cast<double>(m) + 0.5) * group;
      points += (m == 0 ? "" : " ") + Number(x) + "," + Number(y(chart.net.values[m]));
      out += "<circle cx=\"" + Number(x) + "\" cy=\"" + Number(y(chart.net.values[m])) + "\" r=\"3\"/>\n";
    }
    out += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"#000\" stroke-width=\"2\"/>\n";
  }
  double legendX = kSvgLeft;
  for (size_t s = 0; s < chart.bars.size(); ++s) {
    out += Rect(legendX, 42, 12, 12, kColours[chart.bars.size() == 1 ? 2 : s % 2]);
    out += Text(legendX + 18, 53, chart.bars[s].name);
    legendX += 220;
  }
  if (!chart.net.values.empty()) {
    out += Line(legendX, 48, legendX + 14, 48);
    out += Text(legendX + 18, 53, chart.net.name);
  }
  return out;
}

std::string RowPanel(const Chart& chart, const std::string& currency) {
  std::string out;
  const std::vector<double> values = chart.bars.empty() ? std::vector<double>{} : chart.bars[0].values;
  double largest = 0;
  for (double v : values) largest = std::max(largest, std::fabs(Finite(v)));
  const double left = 330, width = kSvgRight - left;
  // Up to ten groups get 31 pixels each; beyond that the rows shrink to fit, 20 groups at 15.5.
  // Unlike the text chart, no label is dropped here.
  const double height = (kSvgBottom - kSvgTop) / static_cast<double>(std::max<size_t>(10, chart.labels.size()));
  for (size_t k = 0; k < chart.labels.size(); ++k) {
    const double v = k < values.size() ? Finite(values[k]) : 0;
    const double top = kSvgTop + static_cast<double>(k) * height;
    out += Text(20, top + height * 0.7, ui::Trim(chart.labels[k]));
    out += Text(320, top + height * 0.7, MoneyText(currency, v), "end");
    if (largest > 0)
      out += Rect(left, top + height * 0.15, std::fabs(v) / largest * width, height * 0.7, kColours[v < 0 ? 1 : 0]);
  }
  return out;
}

}  // namespace

std::string MoneyText(const std::string& currency, double value, bool cents) {
  const char* mask = cents ? "##,###,###.##" : "###,###,###";
  // The mask formats the size alone, so the minus can go before the currency sign, and Trim takes
  // off the padding the mask leaves.
  if (value < 0) return "-" + currency + ui::Trim(ui::Using(mask, -value));
  return currency + ui::Trim(ui::Using(mask, value));
}

std::vector<std::string> ChartLines(const Chart& chart, const std::string& currency) {
  std::vector<std::string> lines = chart.rows ? RowChartLines(chart, currency) : ColumnChartLines(chart, currency);
  // Both chart kinds are cut to kChartWidth here, since Put lengthens a line as needed and the
  // legend grows with the series names.
  for (std::string& line : lines) line = ui::RTrim(ui::Left(line, kChartWidth));
  return lines;
}

std::string ChartsSvg(const std::vector<Chart>& charts, const std::string& currency) {
  const int height = kPanelHeight * std::max<int>(1, static_cast<int>(charts.size()));
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kSvgWidth) + "\" height=\"" +
         std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(kSvgWidth) + " " + std::to_string(height) +
         "\" font-family=\"sans-serif\">\n";
  // Painted first, because SVG draws in document order and a later background would cover the
  // charts.
  out += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(kSvgWidth) + "\" height=\"" + std::to_string(height) +
         "\" fill=\"#fff\"/>\n";
  for (size_t k = 0; k < charts.size(); ++k) {
    const Chart& chart = charts[k];
    // Panels use the same coordinates, from 0 to 440 downward, and the translation moves them
    // apart: the second starts at y 440.
    out += "<g transform=\"translate(0," + std::to_string(static_cast<int>(k) * kPanelHeight) + ")\">\n";
    out += Text(kSvgWidth / 2.0, 26, chart.title, "middle", 16);
    out += chart.rows ? RowPanel(chart, currency) : ColumnPanel(chart, currency);
    out += Text(20, kSvgBottom + 44, chart.note.empty() ? chart.summary : chart.note);
    out += "</g>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace utilities
