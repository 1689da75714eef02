/*
 * Measures a tag's values, splits them into stretches of good points and writes the result as a
 * text report. AnalyseValues takes two passes, since the deviations need the finished mean, and
 * FindSegments then judges each row by both figures. AnalysisReport only formats, so it must be
 * given the same tag that was analysed.
 */
#include "torve/identification/TagAnalysis.h"

#include <algorithm>
#include <cmath>

#include "torve/common/Messages.h"
#include "torve/textio/FormatPattern.h"

namespace torve::identification {

namespace {

// Values of -999 or less, and NaN, count as bad and stay out of the mean and deviations.
bool IsValid(float value) {
  return value > -999.0f;
}

// Walks rows 1..n for the stretches of good points; false when an eleventh would open.
bool FindSegments(std::span<const float> values, const AnalysedTag& tag, const TagAnalysis& a,
                  std::vector<std::pair<int, int>>& segments) {
  // With mean 50 and average deviation 2, a CV's good points lie strictly between 42 and 58,
  // another tag's between 40 and 60.
  const float bound = (tag.cv ? 4.0f : 5.0f) * a.averageDeviation;
  bool open = false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const float value = values[i];
    const bool near = std::fabs(value - a.mean) < bound;
    // Unless the tag is a CV, a setpoint's valid values are good however far from the mean, so a
    // large step does not split a segment.
    const bool good = tag.cv ? near : (tag.setpoint && IsValid(value)) || near;
    if (good && !open) {
      if (static_cast<int>(segments.size()) == kMaxSegments) return false;
      segments.emplace_back(row, row);
      open = true;
    } else if (!good && open) {
      segments.back().second = row - 1;
      open = false;
    }
  }
  // No bad point ends a stretch that reaches the last row, so it is closed here.
  if (open) segments.back().second = static_cast<int>(values.size());
  return true;
}

}  // namespace

TagAnalysis AnalyseValues(std::span<const float> values, const AnalysedTag& tag) {
  TagAnalysis a;
  float sum = 0;
  for (float value : values) {
    if (!IsValid(value)) continue;
    ++a.count;
    sum += value;
  }
  if (a.count == 0) return a;
  a.mean = sum / static_cast<float>(a.count);
  float deviations = 0;
  for (float value : values) {
    if (!IsValid(value)) continue;
    const float d = std::fabs(value - a.mean);
    a.largestDeviation = std::max(a.largestDeviation, d);
    deviations += d;
  }
  a.averageDeviation = deviations / static_cast<float>(a.count);
  if (!tag.setpoint) {
    // The small term avoids dividing by a zero mean; mean 10 with average deviation 4 gives level
    // 2.
    const float level = 5.0f * a.averageDeviation / (std::fabs(a.mean) + 0.00001f);
    a.filterLevel = static_cast<int>(std::min(std::nearbyint(level), 5.0f));
  }
  if (!FindSegments(values, tag, a, a.segments)) {
    // Too many stretches are reported as none, which makes the report print its error line.
    a.segments.clear();
    if (tag.cv) a.filterLevel = 0;
    return a;
  }
  a.lowPerturbation = !tag.cv && 0.01f * a.mean > a.averageDeviation;
  return a;
}

std::string AnalysisReport(const TagAnalysis& a, const AnalysedTag& tag, int startPoint,
                           int endPoint) {
  using textio::FormatNumber;
  const bool pointNumbers = tag.cv || a.count == 0;
  std::string text;
  const auto line = [&text](const std::string& content) {
    text += content;
    text += common::CrLf;
  };
  line("TagName: " + tag.name);
  line("TagType: " + tag.kind);
  line("Xform:   " + tag.transform);
  line("Data Start:  " + FormatNumber(startPoint, "####0"));
  line("Data End:    " + FormatNumber(endPoint, "####0"));
  line("Average:     " + FormatNumber(a.mean, "###0.0##"));
  line("Avg. Dev.:   " + FormatNumber(a.averageDeviation, "###0.000"));
  line("Max. Dev.:   " + FormatNumber(a.largestDeviation, "###0.000"));
  if (pointNumbers) line("Filter Level:" + FormatNumber(a.filterLevel, "###0"));
  line("Segments:    " + FormatNumber(static_cast<int>(a.segments.size()), "###0"));
  // A CV's segments are given as data point numbers, an input's as rows of the plotted range.
  const int shift = pointNumbers ? startPoint - 1 : 0;
  // For a CV with startPoint 63 the shift is 62, so row 1 prints as 63.
  for (std::size_t i = 0; i < a.segments.size(); ++i) {
    line("  Segment " + FormatNumber(static_cast<int>(i) + 1, "#0") + " From " +
         FormatNumber(a.segments[i].first + shift, "####0") + " To " +
         FormatNumber(a.segments[i].second + shift, "####0"));
  }
  if (a.segments.empty()) line("ERROR - No Good Data Segements");
  if (!pointNumbers && a.lowPerturbation) line("WARNING - NOT SUFFICIENT PERTURBATIONS");
  return text;
}

}  // namespace torve::identification
