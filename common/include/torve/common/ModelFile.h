#pragma once
// The model file <NAME>.tv2: the header, the current-model-file line, the horizon line
// (ModelHorizon, ModelHorizonAux, DataInterval) and two lines per CV-input pair.

#include <string>
#include <vector>

#include "torve/common/ControllerFiles.h"
#include "torve/common/ModelData.h"
#include "torve/common/ModelFileReading.h"
#include "torve/common/TagTable.h"

namespace torve::common {

// Fills `model` and `stamp` from the model file of `files` through its one reading
// (ReadModelFileLines), finding pairs by the exact 16-character names of `tags` (read first). Every
// pair is cleared first; pairs the file does not hold, or holds under names the table lacks, stay
// cleared. A missing file is created empty and leaves the horizon and the data interval as they
// were. A horizon above 480 shows "HORIZON TIME IN MODEL FILE .TV2 EXCEEDS 480 MINUTES -
// TRUNCATING" and becomes 480. A file the reading refuses is said in a box naming the file, line
// and item (Failed; the tables stay as they were). Throws FileError on a file that cannot be read.
[[nodiscard]] ReadResult ReadModelFile(const ControllerFiles& files, const TagTable& tags,
                                       ModelData& model, FileStamp& stamp);

// Clears every pair of `model` and sets those of `pairs` (gain, time constant, dead time, source).
void TakeModelPairs(const std::vector<ModelPair>& pairs, ModelData& model);

// The lines of a model file after its header: the current model file, the horizon line, and two
// lines per pair of the present name lists (names and source; gain, time constant, dead time).
std::vector<std::string> ModelFileBody(const TagTable& tags, const ModelData& model);

// Computes the model horizon (ComputeModelHorizon with the step-response files of the controller's
// folder and the overlay choice `selected`), stamps the file with the clock's time and writes every
// pair of the present name lists. Throws FileError when it cannot be written.
void WriteModelFile(const ControllerFiles& files, const TagTable& tags, ModelData& model,
                    const ModelFileSelection& selected, FileStamp& stamp);

// The data interval in seconds that the model file `path` gives on its horizon line (60 when the
// line has no third number or one below 1, or the file no lines); nothing when the file does not
// exist. Only reads: no file is created and no table changes. Throws FileError when the file
// belongs to another controller than `name`, cannot be read, or its first five lines are refused
// by the reading (the error's text names the file, line and item).
[[nodiscard]] std::optional<int> ReadModelDataInterval(const std::filesystem::path& path,
                                                       std::string_view name);

}  // namespace torve::common
