/*
 * Goes through a controller's tag, model, tuning and process files in that order and returns the
 * first finding. Each stage feeds the next: the tag table is needed to read the model and tuning
 * lines, and the model's items tell which step-response files to look for. An empty result can
 * mean that nothing was found, but also that a file could not be read, names another controller or
 * was refused by its reader; the files after it are then not looked at.
 */
#include "torve/common/ControllerRunFinding.h"

#include <string>
#include <variant>
#include <vector>

#include "torve/common/HeaderName.h"
#include "torve/common/ModelFileReading.h"
#include "torve/common/TagFileReading.h"
#include "torve/common/Text.h"
#include "torve/common/TuningLines.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/Lines.h"

namespace torve::common {
namespace {

// One controller file as found in the folder, with its lines; nothing when it is missing or
// cannot be read.
struct FileLines {
  std::filesystem::path path;
  std::vector<std::string> lines;
};

std::optional<FileLines> Read(const std::filesystem::path& folder, std::string_view name,
                              const char* extension) {
  // The name may come blank-padded, so its trailing blanks are cut before the extension is added;
  // otherwise they would end up inside the file name.
  const auto found = fs::FindFile(folder / (TrimRight(name) + extension));
  if (!found) return std::nullopt;
  const auto bytes = fs::ReadFile(*found);
  if (!bytes) return std::nullopt;
  return FileLines{*found, textio::SplitLines(bytes.value())};
}

// The first step-response file that pairs of the model take their models from and that is
// missing; none is looked for in an online run (mode 1) while the work file <NAME>.tvk is in
// place, which keeps the responses of the run before.
std::optional<RunFinding> MissingStepResponseFile(const std::filesystem::path& folder,
                                                  std::string_view name, std::int32_t mode,
                                                  const ModelFileItems& items,
                                                  const std::filesystem::path& modelFile,
                                                  const TagTable& tags) {
  const std::string base = TrimRight(name);
  if (mode == 1 && fs::FindFile(folder / (base + ".tvk"))) return std::nullopt;
  for (const StepResponseFileUse& use : StepResponseFilesInUse(items)) {
    const std::string file = base + ".tw" + use.digit;
    // The search stops at the first missing file, so the finding names a single CV and input pair
    // even when several files are absent.
    if (fs::FindFile(folder / file)) continue;
    return MissingStepResponseFinding(modelFile, file, tags.OutputNames[use.cv],
                                      tags.InputNames[use.input]);
  }
  return std::nullopt;
}

}  // namespace

std::optional<RunFinding> ControllerRunFinding(const std::filesystem::path& folder,
                                               std::string_view name, std::int32_t mode,
                                               std::int32_t intervalSeconds) {
  const auto tagFile = Read(folder, name, ".tv1");
  if (!tagFile) return std::nullopt;
  // The empty test has to come before the name test: a file without lines gives an empty header
  // name, which would not match and would end the search without a finding.
  if (auto empty = EmptyFileFinding(tagFile->path, tagFile->lines)) return empty;
  if (!ControllerNamesMatch(name, HeaderControllerName(tagFile->lines))) return std::nullopt;
  const TagFileReading tagReading = ReadTagFileLines(tagFile->path, tagFile->lines, TagTable{});
  // A nonzero firstPreviousLayoutTag ends the search just as a refused file does, so the checks
  // below see only tables where it is 0.
  if (!tagReading.tables || tagReading.tables->firstPreviousLayoutTag != 0) return std::nullopt;
  // This refers into tagReading, which must therefore stay alive and unchanged until the function
  // returns.
  const TagTable& tags = tagReading.tables->table;
  if (auto finding = TagRunFinding(tagFile->path, tags)) return finding;

  const auto modelFile = Read(folder, name, ".tv2");
  if (!modelFile) return std::nullopt;
  if (auto empty = EmptyFileFinding(modelFile->path, modelFile->lines)) return empty;
  if (!ControllerNamesMatch(name, HeaderControllerName(modelFile->lines))) return std::nullopt;
  const auto model = ReadModelFileLines(modelFile->path, modelFile->lines, tags);
  // The reading holds either the items or a refusal; a refusal gives a null pointer here and ends
  // the search without a finding.
  const auto* pairs = std::get_if<ModelFileItems>(&model);
  if (!pairs) return std::nullopt;
  // The horizon is judged before the step-response files, so when both have a finding the one on
  // the horizon is returned.
  if (auto finding = HorizonRunFinding(modelFile->path, pairs->head.horizon, intervalSeconds)) {
    return finding;
  }
  if (auto finding = MissingStepResponseFile(folder, name, mode, *pairs, modelFile->path, tags)) {
    return finding;
  }

  const auto tuningFile = Read(folder, name, ".tv3");
  if (!tuningFile) return std::nullopt;
  if (auto empty = EmptyFileFinding(tuningFile->path, tuningFile->lines)) return empty;
  if (!ControllerNamesMatch(name, TuningFileControllerName(tuningFile->lines))) return std::nullopt;
  // The model horizon shapes only the defaults of a file's trajectory, which no finding looks at.
  const auto tuning =
      ReadTuningLines(tuningFile->path, tuningFile->lines, tags, 1, BlockOrder::InTableOrder);
  const auto* items = std::get_if<TuningFileItems>(&tuning);
  // Tuning in an older layout is left unjudged, and the process file is then not reached either.
  if (!items || items->layout != TuningLayout::Current) return std::nullopt;
  if (auto finding = TuningRunFinding(tuningFile->path, tags, items->tuning)) return finding;

  const auto processFile = Read(folder, name, ".tv4");
  if (!processFile) return std::nullopt;
  // The process file is tested only for being empty; neither its header name nor its items are
  // read.
  return EmptyFileFinding(processFile->path, processFile->lines);
}

}  // namespace torve::common
