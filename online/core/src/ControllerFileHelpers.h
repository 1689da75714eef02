#pragma once
// Helpers the online readers and writers of the controller files share.

#include <filesystem>
#include <string>
#include <vector>

#include "torve/common/TuningLines.h"
#include "torve/online/ControllerContext.h"
#include "torve/online/OnlineState.h"

namespace torve::online {

// The three header lines of a file written now (name, date, time); stamps FileDate and FileTime.
std::vector<std::string> NewHeader(ControllerContext& context);

// Replaces `path` by `lines` with the output retries; a failure leaves the old file and is reported
// ("Cannot Write File " and the path) in a message box, or inside a cycle pass by the banner note
// of the write. True when written.
bool WriteOrReport(OnlineState& state, const std::filesystem::path& path,
                   const std::vector<std::string>& lines);

// Keeps `foreign` (the context's flag for the file with `extension`) as the last read found the
// file: set when it named another controller, with a note for the debug list (the name check has
// reported it), cleared with its note once a file of this controller is read.
void NoteForeignFile(OnlineState& state, const ControllerContext& context,
                     const std::string& extension, bool& foreign, bool refused);

// Says the refusal of the file with `extension` in the banner and keeps it in the alarm list until
// a file that is taken is in place; `foreign` is set, so that the file is not written over
// meanwhile.
void NoteRefusedFile(OnlineState& state, const ControllerContext& context,
                     const std::string& extension, bool& foreign,
                     const common::LineRefusal& refusal);

// Offers ExitToOffline and ends the program when the exit is confirmed.
void OfferExit(OnlineState& state);

// Waits `seconds` on the installed clock, letting events run.
void WaitSeconds(float seconds);

}  // namespace torve::online
