#pragma once
// The model-plot files <NAME>.TMP (full-identification responses) and <NAME>.TM2 (first-order
// responses) that the model plot window reads: the name, date and time in apostrophes, the line
// "H,M,DataInterval", then per model its CV name line, its input name line (16 characters, no
// quotes) and H values.

#include <filesystem>
#include <string>
#include <vector>

#include "torve/common/TagTable.h"
#include "torve/identification/IdentOptions.h"
#include "torve/identification/IdentResult.h"

namespace torve::identification {

// The result files of the CVs whose flag in `marked` is -1, in CV order, and the names of those
// that were missing.
struct MarkedResults {
  std::vector<int> Cvs;  // the CV index of each result
  std::vector<IdentResult> Results;
  std::vector<std::string> Missing;
};
[[nodiscard]] MarkedResults ReadMarkedResults(const std::filesystem::path& folder,
                                              const common::TagTable& tags, const CvFlags& marked);

struct ModelPlotTexts {
  std::string Tmp;
  std::string Tm2;
  int Horizon = 0;  // H: the longest model read, at most 480
};

// The header lines: the 8-character controller name, the date "yyyy/mm/dd" and the time.
struct PlotFileHeader {
  std::string Name;
  std::string Date;
  std::string Time;
};

// Both files' bytes. M is the smallest of `pointCount` and the model delays the results hold.
// Each response is cut to H values or extended to H by repeating its last value.
[[nodiscard]] ModelPlotTexts BuildModelPlotTexts(const PlotFileHeader& header,
                                                 const std::vector<IdentResult>& results,
                                                 int pointCount, int dataInterval);

// One model's value lines: each value as "0.000000E+00" and two blanks, five to a line, a shorter
// last line closed by one more blank.
void AppendPlotValues(std::vector<std::string>& lines, const std::vector<float>& values);

}  // namespace torve::identification
