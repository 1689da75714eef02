#pragma once
// The analysis of one plotted tag: average, deviations, a suggested filter level for a CV, the
// stretches of good data and, for an MV or DV, a warning when the data move too little.

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace torve::identification {

inline constexpr int kMaxSegments = 10;

// What the tag table says of the analysed tag; an unknown tag has every field empty.
struct AnalysedTag {
  std::string name;       // the 16-character name
  std::string kind;       // "Safety Variable", "Quality Variable", "Disturbance Variable" or ""
  std::string transform;  // TagTransform as stored
  bool setpoint = false;  // TagSpFlag "X"
  bool cv = false;        // TagQualityFlag "X"
};

struct TagAnalysis {
  int count = 0;  // valid values (above -999)
  float mean = 0;
  float averageDeviation = 0;
  float largestDeviation = 0;
  int filterLevel = 0;
  std::vector<std::pair<int, int>> segments;  // rows from 1, at most ten; none after an eleventh
  bool lowPerturbation = false;
};

// Analyses rows 1..values.size(); the sums are kept in 32-bit floats like the values.
TagAnalysis AnalyseValues(std::span<const float> values, const AnalysedTag& tag);

// The report shown in the analysis box, every line ended by a line break.
std::string AnalysisReport(const TagAnalysis& analysis, const AnalysedTag& tag, int startPoint,
                           int endPoint);

}  // namespace torve::identification
