#pragma once
// The link output file <NAME>.out that a separate link program reads: one item per line, CR LF
// ended, replaced whole beside-and-rename on every call.

#include <optional>

#include "OutputSet.h"
#include "torve/online/OnlineState.h"
#include "torve/processlink/LinkState.h"

namespace torve::processlink {

// Writes the name, date, time, "RUN" or "STOP" and the link period; with the link on the
// watchdog, and unless the plant is on standby the rest of the output set carrying `message`.
// Sets FileDate and FileTime to now first. A file that cannot be replaced is tried 11 times 1 s
// apart (noted in OutFileWaitText), or once when waiting cannot mend the failure (a read-only or
// full file system); then OpenFailed is -1, the old file is kept, the banner names the file and
// the error until a write succeeds (online::NoteWriteOutcome), and the file and the error are
// returned. A write made while this one waits between its tries (a pass inside it) is the newer:
// the tries left place its content (link.OutputFileBytes), and this write returns the file with
// LaterOutputsWrittenCause. Nothing is returned when the file was written with this content.
std::optional<online::OutputFailure> WriteLinkOutputFile(online::OnlineState& state,
                                                         LinkState& link,
                                                         const PlantMessage& message);

}  // namespace torve::processlink
