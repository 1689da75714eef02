#pragma once
// The tag table of the controller-file readings the library shares with the programs: the names
// of the CVs, MVs and feedforward variables of the library's data area, in their order.

#include "torve/common/TagTable.h"
#include "torve/library/ControllerCommon.h"

namespace torve::library {

common::TagTable NamesOf(const ControllerCommon& cc);

}  // namespace torve::library
