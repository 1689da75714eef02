#pragma once
// Overall good segments of the dependent in hand, the perturbation test and the fit points.
#include <utility>
#include <vector>

#include "torve/identify/IdentTables.h"

namespace torve::identify {

enum class SegmentOutcome {
  Fit,               // fit points chosen
  NoOverallSegment,  // no point is good for every variable
  NoLongSegment,     // no overall segment is longer than the response time
  TooManySegments,   // a 31st overall segment began: the run ends
  Bypass,            // some input does not move in any long segment
};

struct SegmentResult {
  SegmentOutcome outcome = SegmentOutcome::Fit;
  int perturbed = 0;                              // inputs that move in a long segment
  std::vector<std::pair<int, int>> notPerturbed;  // (input, long segment) pairs without a move
  int total = 0;                                  // fit points before thinning
};

// Builds GoodPointFlag and the overall segments, tests them, and on success chooses FitStride and
// FitPoints.
SegmentResult find_overall_segments(IdentTables& t);

}  // namespace torve::identify
