#pragma once
// The tag table that the shared readings of the model and tuning files match their names against,
// made from the data area's name lists (internal).

#include "torve/common/TagTable.h"
#include "torve/library/ControllerCommon.h"

namespace torve::library {

// The counts and the names of the CVs (OutputNames), the MVs and then the feedforwards
// (InputNames), in the data area's order; the tags with their names, scaling and transform in the
// data area's order (MVs, CVs, feedforwards).
common::TagTable NameTableOf(const ControllerCommon& cc);

}  // namespace torve::library
