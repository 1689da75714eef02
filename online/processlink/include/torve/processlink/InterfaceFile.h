#pragma once
// The interface file <NAME>.tvf of the current controller: the writer of the current layout
// "VERSION 5.6.5 " and the chain of readers that takes every layout the file has had, upgrading
// older ones in memory (the file stays as it is until it is written).

#include "torve/online/OnlineState.h"
#include "torve/processlink/LinkState.h"

namespace torve::processlink {

// Writes the file from the configuration (beside-and-rename: a failure keeps the old file) and,
// unless WriteInterfaceOnly is set, the tag list file and the registration. A text that would
// break the file or the link (HoldsWhatNoTextCarries) is refused with the failure message. Returns
// whether the interface file was written.
bool WriteInterfaceFile(online::OnlineState& state, LinkState& link);

// Fills the configuration, the link period of the controller's entry, FileDate, FileTime and
// LinkTagNames from the file; creates an empty file when there is none. Each refusal is said with
// its line; what could be read is kept. Returns whether the file was taken whole: false when it
// could not be opened or anything in it was refused, so that a rewrite of the tables would write
// back less than the file holds.
bool ReadInterfaceFile(online::OnlineState& state, LinkState& link);
// For a command that reads the file, changes one setting and writes it back: reads the file and
// returns whether it was taken whole. When it was not, says that `setting` is not changed and the
// file is left as it stands (stop icon), and returns false: the caller writes nothing.
bool ReadInterfaceFileForRewrite(online::OnlineState& state, LinkState& link,
                                 const std::string& setting);

// The older readers, each called by the next newer one with the file closed.
void ReadInterfaceFile563(online::OnlineState& state, LinkState& link);
void ReadInterfaceFile530(online::OnlineState& state, LinkState& link);
void ReadInterfaceFile50(online::OnlineState& state, LinkState& link);
void ReadInterfaceFilePre50(online::OnlineState& state, LinkState& link);
// Rearranges the oldest shape read by ReadInterfaceFilePre50 into the 28-attribute shape.
void ConvertInterfaceData(const online::ControllerContext& context, DcsTagConfig& config);

// Rebuilds LinkTagNames from the current tables for the controller's variables.
void BuildLinkTagNames(const common::TagTable& tags, DcsTagConfig& config);

}  // namespace torve::processlink
