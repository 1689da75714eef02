/*
 * Allocates the tables at full size, with one row per input for the moves; measured series start
 * as missing, model series as zero.
 */
#include "torve/identify/IdentTables.h"

namespace torve::identify {

IdentTables::IdentTables()
    : InputMoves(static_cast<size_t>(MAX_INPUTS) * SERIES_ROW, MISSING_VALUE),
      MoveGap(static_cast<size_t>(MAX_INPUTS) * SERIES_ROW, 0),
      CvSeries(SERIES_ROW, MISSING_VALUE),
      CvActual(SERIES_ROW, MISSING_VALUE),
      ModelSeries(SERIES_ROW, 0.0f),
      FullModelSeries(SERIES_ROW, 0.0f),
      GoodPointFlag(SERIES_ROW, 0) {}

}  // namespace torve::identify
