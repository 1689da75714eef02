#pragma once
// The process-data file <NAME>.tv4: the header, the run line and two lines per CV, MV and DV.

#include "torve/common/ControllerFiles.h"
#include "torve/common/ProcessData.h"
#include "torve/common/ProcessDataLines.h"
#include "torve/common/TagTable.h"

namespace torve::common {

// Fills `data` from the process-data file of `files` through ReadProcessDataLines for the
// variables of `tags`, their records found as `order` says (by name for a file written for an
// earlier tag table). Blank state words read as "BAD ", "ON  " and "MAN ". A file that
// ReadProcessDataLines refuses is said in a box naming its line and item, leaves `data` as it was
// and gives Failed. A missing file is created empty and gives the defaults. A file written by the
// online program (run line beginning 0, -1) takes the present values as the previous ones. Throws
// FileError on a file that cannot be read.
[[nodiscard]] ReadResult ReadProcessDataFile(const ControllerFiles& files, const TagTable& tags,
                                             ProcessData& data,
                                             BlockOrder order = BlockOrder::InTableOrder);

// Writes `data` for the variables of `tags` and stamps the file with the clock's time. Throws
// FileError when it cannot write.
void WriteProcessDataFile(const ControllerFiles& files, const TagTable& tags,
                          const ProcessData& data, FileStamp& stamp);

}  // namespace torve::common
