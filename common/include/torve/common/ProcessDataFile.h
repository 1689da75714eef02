#pragma once
// The process-data file <NAME>.tv4: the header, the run line and two lines per CV, MV and DV.

#include "torve/common/ControllerFiles.h"
#include "torve/common/ProcessData.h"
#include "torve/common/TagTable.h"

namespace torve::common {

// Fills `data` from the process-data file of `files`, finding variables by the exact 16-character
// names of `tags`; variables missing from the file, or named on the last line without their values
// line, keep their defaults. A missing file is created empty and gives the defaults. A file written
// by the online program (run line beginning 0, -1) takes the present values as the previous ones.
// An MV anti-windup code outside -1..1 shows "Incorrect ATW Code For <name> - Resetting It to OK"
// (exclamation, "TORVE") and becomes 0. Throws FileError on a value that does not convert (the
// tables keep what was read before) or a file that cannot be read.
[[nodiscard]] ReadResult ReadProcessDataFile(const ControllerFiles& files, const TagTable& tags,
                                             ProcessData& data);

// Writes `data` for the variables of `tags` and stamps the file with the clock's time. Throws
// FileError when it cannot write.
void WriteProcessDataFile(const ControllerFiles& files, const TagTable& tags,
                          const ProcessData& data, FileStamp& stamp);

}  // namespace torve::common
