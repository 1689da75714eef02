#pragma once
// The link order: every tag read, then every tag written, as LinkTagList, the tag list file
// <NAME>.TAG for a separate link program, and the registration with the link library.

#include "torve/online/OnlineState.h"
#include "torve/processlink/LinkState.h"

namespace torve::processlink {

// Rebuilds LinkTagList and LinkTagCounts from the configuration, writes <NAME>.TAG
// (beside-and-rename) and, for the link library, registers the counts and every tag.
void WriteLinkTagList(online::OnlineState& state, LinkState& link);

}  // namespace torve::processlink
