#pragma once
// The fit comparison read from the identification report <NAME>.TDD: per data point of a CV its
// raw, validated, full-model and first-order values, and the chi-square and R-square of both fits.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace torve::identification {

// The gap value that closes each data block.
inline constexpr float kMissingPoint = -999.99f;
// The most points a comparison holds.
inline constexpr int kMaxComparePoints = 20105;

struct CompareScan {
  // Rows 1..n of the chart, series 1..4: raw (or -999.99 for an integrating CV), full model,
  // validated, first order. Each block ends in a row of -999.99.
  std::vector<std::array<float, 4>> Points;
  // The number the report gives each row's point; a closing gap takes the number after its
  // block's last point.
  std::vector<int> PointNumbers;
  float FullChiSquare = 0;
  float FirstChiSquare = 0;
  float FullRSquare = 0;
  float FirstRSquare = 0;
};

// Scans the report for the data blocks headed by `cvTag` (trailing blanks removed). A fit line
// holds "CHI-SQ =" in columns 11-18, the chi-square in columns 20-34 and the R-square in 53-59;
// the line after it is the first-order fit line. A block's header holds the tag in columns 3-18;
// its points follow, five numbers each, until a point number of 0 or less or a line that is not
// a point. The figures are those read last before the last block.
[[nodiscard]] CompareScan ScanCompareReport(std::string_view report, std::string_view cvTag,
                                            bool integrating);

// "Comparison of RAW, VALIDATED and MODEL FIT DATA:  Chi-Sq = a/b,  R-Sq = c/d".
std::string CompareTitle(const CompareScan& scan);

}  // namespace torve::identification
