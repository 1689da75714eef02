#pragma once
// The one reading of the model file <NAME>.tv2 that the workbench, the online program and the
// computation library share: from the file's lines to its items, or the refusal of the first line
// out of place. It reads no file and says nothing itself: each program says a refusal its own way.

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "torve/common/Limits.h"
#include "torve/common/LineRefusal.h"
#include "torve/common/TagTable.h"

namespace torve::common {

// Lines 1-5: the header, the current-model-file line and the horizon line.
struct ModelFileHead {
  bool empty = false;  // the file holds nothing but blank lines
  std::string name, date, time;
  char currentModelFile = ' ';  // ' ' or a step-response file's digit '0'..'3'
  int horizon = 0;              // minutes, 0..32767
  int horizonAux = 0;
  int dataInterval = DefaultDataInterval;  // 60 when the line has no third number or one below 1
};

// One pair the file holds for a CV and a model input of the tag table.
struct ModelPair {
  int cv = 0;         // index into OutputNames, 1..NumCV
  int input = 0;      // index into InputNames, 1..NumMV + NumDV
  char source = ' ';  // ' ', 'Z' or a step-response file's digit '0'..'3'
  float gain = 0.0f, tau = 0.0f, delay = 0.0f;
};

struct ModelFileItems {
  ModelFileHead head;
  std::vector<ModelPair> pairs;  // in the file's order, each pair once
};

// A step-response file <NAME>.tw<digit> that pairs take their models from, with the first of
// those pairs (CV outer, model input inner).
struct StepResponseFileUse {
  char digit = '0';
  int cv = 0;
  int input = 0;
};

// The step-response files that the pairs of `items` take their models from, in the order of their
// first pairs: a pair's source is its own when not blank, else the current-model-file digit of
// line 4; a digit '0' to '3' names a file.
std::vector<StepResponseFileUse> StepResponseFilesInUse(const ModelFileItems& items);

// Reads lines 1-5 of the model file at `path` from its `lines`: three header lines of one item
// each; line 4 one character between apostrophes, ' ' or '0' to '3'; line 5 two or three whole
// numbers (textio::WholeNumber), the horizon from 0 to 32767, the others from -32768 to 32767.
std::variant<ModelFileHead, LineRefusal> ReadModelFileHead(const std::filesystem::path& path,
                                                           const std::vector<std::string>& lines);

// Reads the whole model file: the head, then the pairs up to the end of the file or the first
// blank line (what follows it is not read). Each pair is a names line in its columns
// (ModelNamesLineRefusal) with the source ' ', 'Z' or '0' to '3', and a values line of three finite
// numbers: gain, time constant and dead time. A pair whose names the tag table `tags` does not
// hold is passed over; a name that differs from one of the table's only in case, and a pair named
// a second time, are refused.
std::variant<ModelFileItems, LineRefusal> ReadModelFileLines(const std::filesystem::path& path,
                                                             const std::vector<std::string>& lines,
                                                             const TagTable& tags);

}  // namespace torve::common
