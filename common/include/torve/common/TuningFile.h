#pragma once
// The tuning file <NAME>.tv3 in its current layout (first line "VERSION 5.6.3 ") and the three
// older ones ("VERSION 5.3.0 ", "VERSION 5.0   ", and the oldest without a version line).

#include "torve/common/ControllerFiles.h"
#include "torve/common/TagTable.h"
#include "torve/common/TuningData.h"

namespace torve::common {

inline constexpr const char* TuningVersion = "VERSION 5.6.3 ";

enum class TuningLayout { Current, V530, V50, Oldest };

// Fills `tuning` from the tuning file of `files`, finding variables by the exact 16-character names
// of `tags`; variables missing from the file keep their defaults. `modelHorizon` gives the default
// trajectory times, which the versioned layouts always keep (their stored times are dropped); the
// oldest layout keeps its stored times unless point 14 or 15 lies beyond the horizon. A file of an
// older layout is rewritten at once in the current layout (WriteTuningFile, which stamps `stamp`);
// a missing file is created empty and gives the defaults. `layout`, when given, receives the layout
// read. Throws FileError on a value that does not convert (the tables keep what was read before)
// or a file that cannot be read or written.
[[nodiscard]] ReadResult ReadTuningFile(const ControllerFiles& files, const TagTable& tags,
                                        int modelHorizon, TuningData& tuning, FileStamp& stamp,
                                        TuningLayout* layout = nullptr);

// Writes `tuning` in the current layout for the variables of `tags`, clearing every CvResetFlag as
// it writes it, and stamps the file with the clock's time. Throws FileError when it cannot write.
void WriteTuningFile(const ControllerFiles& files, const TagTable& tags, TuningData& tuning,
                     FileStamp& stamp);

}  // namespace torve::common
