#pragma once
// The tuning file <NAME>.tv3 in its current layout (first line "VERSION 5.6.3 ") and the three
// older ones ("VERSION 5.3.0 ", "VERSION 5.0   ", and the oldest without a version line).

#include "torve/common/ControllerFiles.h"
#include "torve/common/TagTable.h"
#include "torve/common/TuningData.h"
#include "torve/common/TuningLines.h"

namespace torve::common {

// Fills `tuning` from the tuning file of `files` through ReadTuningLines for the variables of
// `tags`, their blocks found as `order` says. A file that ReadTuningLines refuses is said in a box
// naming its line, leaves `tuning` as it was and gives Failed. `modelHorizon` gives the default
// trajectory times, which the versioned layouts always keep (their stored times are dropped); the
// oldest layout keeps its stored times unless point 14 or 15 lies beyond the horizon. A file of an
// older layout is rewritten at once in the current layout (WriteTuningFile, which stamps `stamp`);
// a missing file is created empty and gives the defaults. `layout`, when given, receives the layout
// read. Throws FileError on a file that cannot be read or written.
[[nodiscard]] ReadResult ReadTuningFile(const ControllerFiles& files, const TagTable& tags,
                                        int modelHorizon, TuningData& tuning, FileStamp& stamp,
                                        TuningLayout* layout = nullptr,
                                        BlockOrder order = BlockOrder::InTableOrder);

// Writes `tuning` in the current layout for the variables of `tags`, clearing every CvResetFlag as
// it writes it, and stamps the file with the clock's time. Throws FileError when it cannot write.
void WriteTuningFile(const ControllerFiles& files, const TagTable& tags, TuningData& tuning,
                     FileStamp& stamp);

}  // namespace torve::common
