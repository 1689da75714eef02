#pragma once
// The reader of the tuning file <NAME>.tv3 (current layout): trajectory, limits, penalties and
// move settings of every variable, read by the programs' one reading of the file (every block in
// the order of the tag file under its name), checked, and converted into model units.

#include <cstdint>
#include <string>
#include <string_view>

#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"

namespace torve::library {

// Needs NCV, NMV, NFF, STEPS_PER_MIN and the tag columns. Status 0; 1 when a variable fails its
// checks (one ".TV3" entry each naming its values line); 3 when the file is missing, is refused
// by the reading (a ".TV3" entry with the refused line, and the refusal's text, naming file and
// line, in `refusalText` when given; nothing is taken) or XFORM_LIMITS fails; 2 when afterwards no
// MV has a positive move size. A later status replaces an earlier one. A file without the
// "SOLUTION PASS = " or "MOVE SUP TYPE = " line keeps its default (1 and -1) without an error.
std::int32_t READ_TUNING_FILE(const LibraryContext& ctx, ControllerCommon& cc,
                              std::string_view tuningFile, std::string* refusalText = nullptr);

}  // namespace torve::library
