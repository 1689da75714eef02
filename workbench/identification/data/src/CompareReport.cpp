/*
 * Pulls one CV's compare points and fit figures out of a report laid out in fixed columns, and
 * words the title that shows the figures. The scan walks the lines once: a CHI-SQ heading fills
 * the running figures, and a line naming the tag copies them into the result and opens a block of
 * point lines. Points and PointNumbers grow together, one entry each, and further blocks of the
 * same tag are appended to the same scan.
 */
#include "torve/identification/CompareReport.h"

#include <optional>

#include "torve/textio/FormatPattern.h"
#include "torve/textio/Lines.h"
#include "torve/textio/NumberText.h"

namespace torve::identification {
namespace {

// Columns count from 1 and include both ends, so 11 to 18 is eight characters from offset 10.
// `first` must be at least 1; a line that ends early gives what it has, or nothing.
std::string_view Columns(std::string_view line, std::size_t first, std::size_t last) {
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

std::string_view TrimRight(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : TrimRight(text.substr(first));
}

// 2^31: the first point number beyond the 32-bit whole numbers.
constexpr float kFirstPointNumberBeyond = 2147483648.0f;

// A figure from its columns; one that is not a number keeps `figure`.
void ReadFigure(std::string_view line, std::size_t first, std::size_t last, float& figure) {
  if (const auto value = textio::ParseFloat(Trim(Columns(line, first, last)))) figure = *value;
}

// The numbers of a point line, separated by blanks or commas.
std::optional<std::array<float, 5>> PointItems(std::string_view line) {
  std::array<float, 5> items{};
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == ',' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != ',' && line[i] != '\t') ++i;
    // Only separators were left, so trailing blanks or commas add no item.
    if (i == start) break;
    if (count == items.size()) return std::nullopt;
    const auto value = textio::ParseFloat(line.substr(start, i - start));
    if (!value) return std::nullopt;
    items[count++] = *value;
  }
  if (count != items.size()) return std::nullopt;
  return items;
}

}  // namespace

CompareScan ScanCompareReport(std::string_view report, std::string_view cvTag, bool integrating) {
  const std::string_view name = TrimRight(cvTag);
  const std::vector<std::string> lines = textio::SplitLines(report);
  CompareScan scan;
  // Carried from heading to heading: a figure that cannot be read keeps the value before it, 0 at
  // the start.
  std::array<float, 4> figures{};  // full chi, full R, first chi, first R as last read
  std::size_t l = 0;
  while (l < lines.size() && static_cast<int>(scan.Points.size()) < kMaxComparePoints) {
    const std::string_view line = lines[l++];
    if (TrimRight(Columns(line, 11, 18)) == "CHI-SQ =") {
      ReadFigure(line, 20, 34, figures[0]);
      ReadFigure(line, 53, 59, figures[1]);
      // The line after the heading holds the first chi and R in the same columns, and is consumed
      // whatever it holds.
      if (l < lines.size()) {
        ReadFigure(lines[l], 20, 34, figures[2]);
        ReadFigure(lines[l], 53, 59, figures[3]);
        ++l;
      }
      continue;
    }
    // An empty name would match every line blank in these 16 columns, so it is ruled out first.
    if (name.empty() || TrimRight(Columns(line, 3, 18)) != name) continue;
    scan.FullChiSquare = figures[0];
    scan.FullRSquare = figures[1];
    scan.FirstChiSquare = figures[2];
    scan.FirstRSquare = figures[3];
    bool blockStart = true;
    while (static_cast<int>(scan.Points.size()) < kMaxComparePoints) {
      while (l < lines.size() && Trim(lines[l]).empty()) ++l;
      // Past the last line there are no items either, so a block cut off by the end of the report
      // still gets its closing missing point. A line that is not five numbers is not consumed: the
      // outer loop looks at it again, as it may be the next heading.
      const auto items = l < lines.size() ? PointItems(lines[l]) : std::nullopt;
      // A point number of 0 or less, or one beyond the whole numbers a point is counted in, ends
      // the block.
      if (!items || (*items)[0] <= 0 || (*items)[0] >= kFirstPointNumberBeyond) {
        if (items) ++l;  // such a line is taken
        scan.Points.push_back({kMissingPoint, kMissingPoint, kMissingPoint, kMissingPoint});
        // After points 1, 2 and 3 the closing point is numbered 4; a block without points numbers
        // it 1.
        scan.PointNumbers.push_back(blockStart ? 1 : scan.PointNumbers.back() + 1);
        break;
      }
      ++l;
      const auto& v = *items;
      // The third and fourth numbers change places: "7 1 2 3 4" is stored as 1, 3, 2, 4 under
      // number 7.
      scan.Points.push_back({integrating ? kMissingPoint : v[1], v[3], v[2], v[4]});
      scan.PointNumbers.push_back(static_cast<int>(v[0]));
      blockStart = false;
    }
  }
  return scan;
}

std::string CompareTitle(const CompareScan& scan) {
  return "Comparison of RAW, VALIDATED and MODEL FIT DATA:  Chi-Sq = " +
         textio::FormatNumber(scan.FullChiSquare, "####0.0##") + "/" +
         textio::FormatNumber(scan.FirstChiSquare, "####0.0##") +
         ",  R-Sq = " + textio::FormatNumber(scan.FullRSquare, "#0.000") + "/" +
         textio::FormatNumber(scan.FirstRSquare, "#0.000");
}

}  // namespace torve::identification
