#pragma once
// The workbench reading one of a controller's files, by its extension, as the tests across
// programs compare it with the other programs' readings.

#include <string>

#include "torve/common/ControllerFiles.h"
#include "torve/common/ModelFile.h"
#include "torve/common/ProcessDataFile.h"
#include "torve/common/TagFile.h"
#include "torve/common/TagTable.h"
#include "torve/common/TuningFile.h"

namespace torve::library::testing {

// Reads the file "<ext>" (tv1..tv4) of `files` with the controller's tag table `tags` (a tag file
// read replaces the copy), with the run period the tuning file's checks take.
inline common::ReadResult WorkbenchRead(const common::ControllerFiles& files,
                                        const std::string& ext, common::TagTable tags,
                                        common::FileStamp& stamp) {
  common::ModelData model;
  common::TuningData tuning;
  common::ProcessData process;
  if (ext == "tv1") return common::ReadTagFile(files, tags, stamp);
  if (ext == "tv2") return common::ReadModelFile(files, tags, model, stamp);
  if (ext == "tv3") return common::ReadTuningFile(files, tags, 50, tuning, stamp);
  return common::ReadProcessDataFile(files, tags, process);
}

}  // namespace torve::library::testing
