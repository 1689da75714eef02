#pragma once
// The reader of the tuning file <NAME>.tv3 (current layout): trajectory, limits, penalties and
// move settings of every variable, taken by position (CVs, MVs, feedforwards in the order of the
// tag file), checked, and converted into model units.

#include <cstdint>
#include <string_view>

#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"

namespace torve::library {

// Needs NCV, NMV, NFF, STEPS_PER_MIN and the tag columns. Status 0; 1 when a variable fails its
// checks (one ".TV3" entry each, reading goes on); 3 when the file is missing, a record cannot be
// read (logged, reading stops) or XFORM_LIMITS fails; 2 when afterwards no MV has a positive move
// size. A later status replaces an earlier one. A missing or unreadable "SOLUTION PASS = " or
// "MOVE SUP TYPE = " line keeps the default (1 and -1) without an error.
std::int32_t READ_TUNING_FILE(const LibraryContext& ctx, ControllerCommon& cc,
                              std::string_view tuningFile);

}  // namespace torve::library
