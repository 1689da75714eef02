#include "torve/common/ModelFile.h"

#include <algorithm>
#include <variant>

#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/FsErrors.h"
#include "torve/common/HorizonSteps.h"
#include "torve/common/LineItems.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelFileReading.h"
#include "torve/common/ModelHorizon.h"
#include "torve/common/Text.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/Lines.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/NumberText.h"

namespace torve::common {
ReadResult ReadModelFile(const ControllerFiles& files, const TagTable& tags, ModelData& model,
                         FileStamp& stamp) {
  const auto path = files.PathOf(".tv2");
  const std::vector<std::string> lines = ReadOrCreateLines(path);
  if (!lines.empty() &&
      !CheckControllerName(files.dialogs, files.name, HeaderControllerName(lines), path)) {
    return ReadResult::NameMismatch;
  }
  auto read = ReadModelFileLines(path, lines, tags);
  if (const auto* refusal = std::get_if<LineRefusal>(&read)) {
    ui::MsgBox(files.dialogs, refusal->Text(), ui::Buttons::OK, ui::Icon::Exclamation,
               WorkbenchTitle);
    return ReadResult::Failed;
  }
  const ModelFileItems& items = std::get<ModelFileItems>(read);
  model.CurrentModelFile = ' ';
  if (!items.head.empty) {
    stamp.FileDate = items.head.date;
    stamp.FileTime = items.head.time;
    model.CurrentModelFile = items.head.currentModelFile;
    model.ModelHorizon = items.head.horizon;
    model.ModelHorizonAux = items.head.horizonAux;
    model.DataInterval = items.head.dataInterval;
  }
  if (model.ModelHorizon > MaxModelHorizon) {
    ui::MsgBox(files.dialogs,
               HorizonTruncatedPrefix + textio::FormatNumber(MaxModelHorizon, "000") +
                   HorizonTruncatedSuffix,
               ui::Buttons::OK, ui::Icon::Exclamation, WorkbenchTitle);
    model.ModelHorizon = ModelHorizonInUse(model.ModelHorizon);
  }
  TakeModelPairs(items.pairs, model);
  return ReadResult::Read;
}

void TakeModelPairs(const std::vector<ModelPair>& pairs, ModelData& model) {
  model.ClearPairs();
  for (const ModelPair& pair : pairs) {
    auto& params = model.ModelParams[pair.cv][pair.input];
    params[ModelGain] = pair.gain;
    params[ModelTau] = pair.tau;
    params[ModelDelay] = pair.delay;
    model.ModelSource[pair.cv][pair.input] = pair.source;
  }
}

std::vector<std::string> ModelFileBody(const TagTable& tags, const ModelData& model) {
  std::vector<std::string> lines;
  lines.push_back(textio::ApostropheText(std::string(1, model.CurrentModelFile), 1));
  lines.push_back(textio::ListLineBuilder()
                      .Integer(model.ModelHorizon)
                      .Integer(model.ModelHorizonAux)
                      .Integer(model.DataInterval)
                      .Str());
  const int numCV = std::clamp(tags.NumCV, 0, MaxCV);
  const int numInputs = std::clamp(tags.NumMV + tags.NumDV, 0, MaxInputs);
  for (int i = 1; i <= numCV; ++i) {
    for (int j = 1; j <= numInputs; ++j) {
      lines.push_back(textio::ApostropheText(tags.OutputNames[i], TagNameWidth) + "," +
                      textio::ApostropheText(tags.InputNames[j], TagNameWidth) + "," +
                      textio::ApostropheText(std::string(1, model.ModelSource[i][j]), 1));
      // In the shortest form that reads back as the same float: seven significant digits do not
      // carry every gain.
      const auto& pair = model.ModelParams[i][j];
      lines.push_back(textio::StateReal(pair[ModelGain]) + "," + textio::StateReal(pair[ModelTau]) +
                      "," + textio::StateReal(pair[ModelDelay]));
    }
  }
  return lines;
}

void WriteModelFile(const ControllerFiles& files, const TagTable& tags, ModelData& model,
                    const ModelFileSelection& selected, FileStamp& stamp) {
  ComputeModelHorizon(model, tags, selected, files.folder, files.name);
  std::vector<std::string> lines = NewHeader(files, stamp);
  const std::vector<std::string> body = ModelFileBody(tags, model);
  lines.insert(lines.end(), body.begin(), body.end());
  ReplaceLines(files.PathOf(".tv2"), lines);
}

std::optional<int> ReadModelDataInterval(const std::filesystem::path& path, std::string_view name) {
  const auto found = fs::FindFile(path);
  if (!found) return std::nullopt;
  const auto bytes = fs::ReadFile(*found);
  if (!bytes) throw ToFileError(bytes.error());
  const std::vector<std::string> lines = textio::SplitLines(bytes.value());
  if (lines.empty()) return DefaultDataInterval;
  if (!ControllerNamesMatch(name, HeaderControllerName(lines))) {
    throw FileError(ErrPathAccess, "Controller name does not match in " + found->string());
  }
  auto head = ReadModelFileHead(*found, lines);
  if (const auto* refusal = std::get_if<LineRefusal>(&head)) {
    throw FileError(ErrTypeMismatch, refusal->Text());
  }
  const ModelFileHead& taken = std::get<ModelFileHead>(head);
  return taken.empty ? DefaultDataInterval : taken.dataInterval;
}

}  // namespace torve::common
