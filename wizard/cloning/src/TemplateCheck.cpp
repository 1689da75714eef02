#include "torve/wizard/TemplateCheck.h"

#include <variant>
#include <vector>

#include "torve/common/ModelFileReading.h"
#include "torve/common/ProcessDataLines.h"
#include "torve/common/TagFileReading.h"
#include "torve/common/TuningLines.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/Lines.h"

namespace torve::wizard {
namespace {

// The lines of one template file; nothing when it is missing. A file that cannot be read gives
// its refusal in `refusal`.
std::optional<std::vector<std::string>> TemplateLines(const std::filesystem::path& path,
                                                      std::optional<std::string>& refusal) {
  const auto found = fs::FindFile(path);
  if (!found) return std::nullopt;
  auto lines = textio::ReadFileLines(*found);
  if (!lines) refusal = "File " + found->string() + " Cannot Be Read";
  return lines;
}

std::string Refusal(const common::LineRefusal& refusal) {
  return refusal.Text();
}

std::string EmptyFile(const std::filesystem::path& path) {
  return Refusal(common::LineRefusal{path, 1, 0, "The File Is Empty"});
}

}  // namespace

std::optional<std::string> TemplateRefusal(const std::filesystem::path& offlineDir,
                                           const std::string& templateName) {
  const std::filesystem::path folder = offlineDir / "template" / templateName;
  const auto path = [&](const char* extension) {
    const std::filesystem::path named = folder / (templateName + "." + extension);
    return fs::FindFile(named).value_or(named);
  };
  // The clone writes a header of its own: the template's header is not looked at.
  std::optional<std::string> refusal;

  common::TagTable tags;
  const auto tagPath = path("tv1");
  if (const auto lines = TemplateLines(tagPath, refusal); lines && !refusal) {
    if (lines->empty()) return EmptyFile(tagPath);
    const common::TagFileReading reading = common::ReadTagFileLines(tagPath, *lines, tags);
    if (!reading.tables) return reading.refusal;
    tags = reading.tables->table;
  }
  if (refusal) return refusal;

  int horizon = 0;
  const auto modelPath = path("tv2");
  if (const auto lines = TemplateLines(modelPath, refusal); lines && !refusal) {
    const auto read = common::ReadModelFileLines(modelPath, *lines, tags);
    if (const auto* refused = std::get_if<common::LineRefusal>(&read)) return Refusal(*refused);
    const auto& items = std::get<common::ModelFileItems>(read);
    if (items.head.empty) return EmptyFile(modelPath);
    horizon = items.head.horizon;
  }
  if (refusal) return refusal;

  const auto tuningPath = path("tv3");
  if (const auto lines = TemplateLines(tuningPath, refusal); lines && !refusal) {
    const auto read = common::ReadTuningLines(tuningPath, *lines, tags, horizon,
                                              common::BlockOrder::InTableOrder);
    if (const auto* refused = std::get_if<common::LineRefusal>(&read)) return Refusal(*refused);
    if (std::get<common::TuningFileItems>(read).empty) return EmptyFile(tuningPath);
  }
  if (refusal) return refusal;

  const auto processPath = path("tv4");
  if (const auto lines = TemplateLines(processPath, refusal); lines && !refusal) {
    const auto read =
        common::ReadProcessDataLines(processPath, *lines, tags, common::BlockOrder::InTableOrder);
    if (const auto* refused = std::get_if<common::LineRefusal>(&read)) return Refusal(*refused);
    if (std::get<common::ProcessDataFileItems>(read).empty) return EmptyFile(processPath);
  }
  return refusal;
}

}  // namespace torve::wizard
