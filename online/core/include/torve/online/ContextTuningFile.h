#pragma once
// A controller's tuning file <NAME>.tv3 kept in step with its context (ControllerContext) by the
// online program's rules: read into the context when the file has changed, in its four layouts
// ("VERSION 5.6.3 ", "VERSION 5.3.0 ", "VERSION 5.0   ", none; the shared reading is
// common/TuningFile.h), and written from it in the current layout.

#include "torve/online/ControllerContext.h"
#include "torve/online/OnlineState.h"

namespace torve::online {

// Reads the tuning file when its version differs from the context's gate (which takes the version
// read with the read's outcome); with no version yet, each layout's defaults are loaded first
// (trajectory times from context.ModelHorizon, in run steps). A file that cannot be opened is not
// counted as read, and is not written over until a read takes it. A missing file is created
// empty; when it cannot be created (no controller folder) the tables are kept and FileEofText
// notes the path. A file of an older layout is read by the older readers in turn, given the
// fields its layout lacks, and rewritten in the current layout. A file naming another controller
// is reported, not taken and not rewritten. A read that fails midway is retried 1 s apart while
// the file changes; after the sixth failure FileEofText notes it. A values line cut short by the
// end of the file sets the values it holds and leaves the others; a tag line without values
// changes nothing.
void ReadTuningFile(OnlineState& state, ControllerContext& context);

// Writes the tables in the current layout with each CV's reset flag, with the output retries.
// While the entry's link switch is "ON" the new file's version becomes the gate, so that the
// next read does not read it back.
void WriteTuningFile(OnlineState& state, ControllerContext& context);

}  // namespace torve::online
