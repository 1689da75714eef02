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
  const auto found = fs::FindFile(folder / (TrimRight(name) + extension));
  if (!found) return std::nullopt;
  const auto bytes = fs::ReadFile(*found);
  if (!bytes) return std::nullopt;
  return FileLines{*found, textio::SplitLines(bytes.value())};
}

}  // namespace

std::optional<RunFinding> ControllerRunFinding(const std::filesystem::path& folder,
                                               std::string_view name) {
  const auto tagFile = Read(folder, name, ".tv1");
  if (!tagFile) return std::nullopt;
  if (auto empty = EmptyFileFinding(tagFile->path, tagFile->lines)) return empty;
  if (!ControllerNamesMatch(name, HeaderControllerName(tagFile->lines))) return std::nullopt;
  const TagFileReading tagReading = ReadTagFileLines(tagFile->path, tagFile->lines, TagTable{});
  if (!tagReading.tables || tagReading.tables->firstPreviousLayoutTag != 0) return std::nullopt;
  const TagTable& tags = tagReading.tables->table;

  const auto modelFile = Read(folder, name, ".tv2");
  if (!modelFile) return std::nullopt;
  if (auto empty = EmptyFileFinding(modelFile->path, modelFile->lines)) return empty;
  if (!ControllerNamesMatch(name, HeaderControllerName(modelFile->lines)) ||
      std::holds_alternative<LineRefusal>(
          ReadModelFileLines(modelFile->path, modelFile->lines, tags))) {
    return std::nullopt;
  }

  const auto tuningFile = Read(folder, name, ".tv3");
  if (!tuningFile) return std::nullopt;
  if (auto empty = EmptyFileFinding(tuningFile->path, tuningFile->lines)) return empty;
  if (!ControllerNamesMatch(name, TuningFileControllerName(tuningFile->lines))) return std::nullopt;
  // The model horizon shapes only the defaults of a file's trajectory, which no finding looks at.
  const auto tuning =
      ReadTuningLines(tuningFile->path, tuningFile->lines, tags, 1, BlockOrder::InTableOrder);
  const auto* items = std::get_if<TuningFileItems>(&tuning);
  if (!items || items->layout != TuningLayout::Current) return std::nullopt;
  if (auto finding = TuningRunFinding(tuningFile->path, tags, items->tuning)) return finding;

  const auto processFile = Read(folder, name, ".tv4");
  if (!processFile) return std::nullopt;
  return EmptyFileFinding(processFile->path, processFile->lines);
}

}  // namespace torve::common
