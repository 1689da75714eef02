#pragma once
// What a text of the link's files (the interface file and the tag list) may hold: those files
// quote every text and have no escape inside the quotes. The set-up screens, the writers and the
// readers ask this of every text before it is kept or written; the rule is the interface file's
// line reading's, which the history database's set-up shares.

#include "torve/common/InterfaceFileLines.h"

namespace torve::processlink {

using common::HoldsWhatNoTextCarries;
using common::ItemSurvivesRewrite;

}  // namespace torve::processlink
