#pragma once
// The range to which the result files and result blocks limit the plant values they report.

namespace torve::library {

// `v` limited to -1.0E6 .. 1.0E6.
float LimitToReportRange(float v);

}  // namespace torve::library
