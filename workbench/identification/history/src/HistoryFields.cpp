/*
 * Turns tag counts and layout markers into field positions by arithmetic alone, and holds the two
 * small checks that supply those inputs. The positions are not compared with the real tables here;
 * Query does that when it builds its SELECT.
 */
#include "torve/identification/HistoryFields.h"

#include <cmath>

#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"

namespace torve::identification {

HistoryFields SelectHistoryFields(const HistoryCounts& counts, const HistoryMarkers& markers) {
  const int w = markers.FieldsPerMv();
  const int a = markers.abortCode;
  HistoryFields fields;
  // With AbortCode, six fields per MV, two MVs and one DV, the MVs lie at 0 * 6 + 2 + 1 = 3 and 9,
  // and the DV at 12 + 1 + 1 + 1 = 15.
  for (int i = 1; i <= counts.mvs; ++i) fields.service.push_back((i - 1) * w + 2 + a);
  if (markers.cvTable) {
    for (int i = 1; i <= counts.cvs; ++i) fields.cv.push_back((i - 1) * 6 + 2);
    for (int i = 1; i <= counts.dvs; ++i) fields.service.push_back(w * counts.mvs + i + 1 + a);
    for (int i = 1; i <= counts.misc; ++i) {
      fields.service.push_back(w * counts.mvs + counts.dvs + i + 1 + a);
    }
  } else {
    for (int i = 1; i <= counts.cvs; ++i) {
      fields.service.push_back(w * counts.mvs + (i - 1) * w + 2);
    }
    const int before = w * (counts.mvs + counts.cvs);
    for (int i = 1; i <= counts.dvs; ++i) fields.service.push_back(before + i + 1);
    for (int i = 1; i <= counts.misc; ++i) fields.service.push_back(before + counts.dvs + i + 1);
  }
  return fields;
}

int AbortCodeMarker(const std::string& name) {
  return fs::SameNameIgnoringCase(common::TrimRight(name), "AbortCode") ? 1 : 0;
}

std::optional<int> HeaderCount(std::optional<double> stored, int limit) {
  if (!stored || !std::isfinite(*stored) || *stored < 0 || *stored > limit ||
      std::floor(*stored) != *stored) {
    return std::nullopt;
  }
  return static_cast<int>(*stored);
}

}  // namespace torve::identification
