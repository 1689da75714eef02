#include "torve/common/ModelFile.h"

#include <algorithm>

#include "ItemReading.h"
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/FsErrors.h"
#include "torve/common/LeadingNumber.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelHorizon.h"
#include "torve/common/ModelLines.h"
#include "torve/common/Text.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/Lines.h"
#include "torve/textio/ListLine.h"

namespace torve::common {
namespace {

struct HorizonLine {
  int horizon = 0;
  int aux = 0;
  int dataInterval = DefaultDataInterval;
};

// Line 5: the horizon before the first comma, the second number after it, the data interval after
// the second comma (0 when there is none, and then 60, as is any value below 1). A line without a
// comma holds the horizon alone.
HorizonLine ParseHorizonLine(std::string_view line) {
  HorizonLine parsed;
  const auto first = line.find(',');
  parsed.horizon = LeadingInt16(line.substr(0, first));
  int interval = 0;
  if (first != std::string_view::npos) {
    const std::string_view rest = line.substr(first + 1);
    const auto second = rest.find(',');
    parsed.aux = LeadingInt16(rest.substr(0, second));
    if (second != std::string_view::npos) interval = LeadingInt16(rest.substr(second + 1));
  }
  parsed.dataInterval = interval < 1 ? DefaultDataInterval : interval;
  return parsed;
}

}  // namespace

ReadResult ReadModelFile(const ControllerFiles& files, const TagTable& tags, ModelData& model,
                         FileStamp& stamp) {
  model.CurrentModelFile = ' ';
  model.ClearPairs();
  ItemReader reader(ReadOrCreateLines(files.PathOf(".tv2")));

  if (!reader.AtEnd()) {
    if (!CheckControllerName(files.dialogs, files.name, reader.Text(), files.PathOf(".tv2"))) {
      return ReadResult::NameMismatch;
    }
    stamp.FileDate = reader.Text();
    stamp.FileTime = reader.Text();
    model.CurrentModelFile = Columns(reader.Line(), 2, 2)[0];
  }
  if (!reader.AtEnd()) {
    const HorizonLine line = ParseHorizonLine(reader.Line());
    model.ModelHorizon = line.horizon;
    model.ModelHorizonAux = line.aux;
    model.DataInterval = line.dataInterval;
  }
  if (model.ModelHorizon > MaxModelHorizon) {
    ui::MsgBox(files.dialogs,
               HorizonTruncatedPrefix + textio::FormatNumber(MaxModelHorizon, "000") +
                   HorizonTruncatedSuffix,
               ui::Buttons::OK, ui::Icon::Exclamation, WorkbenchTitle);
    model.ModelHorizon = MaxModelHorizon;
  }

  while (!reader.AtEnd()) {
    const std::string names = reader.Line();
    if (TrimRight(names).empty()) break;
    if (const auto refusal = ModelNamesLineRefusal(files.PathOf(".tv2"), names,
                                                   static_cast<std::size_t>(reader.LineIndex()))) {
      ui::MsgBox(files.dialogs, *refusal, ui::Buttons::OK, ui::Icon::Exclamation, WorkbenchTitle);
      return ReadResult::Failed;
    }
    const std::string cv = Columns(names, 2, 17);
    const std::string input = Columns(names, 21, 36);
    const char source = Columns(names, 40, 40)[0];
    const float gain = reader.Real();
    const float tau = reader.Real();
    const float delay = reader.Real();
    const int i = FindName(tags.OutputNames, 0, std::min(tags.NumCV, MaxCV), cv);
    const int j = FindName(tags.InputNames, 0, tags.NumMV + tags.NumDV, input);
    if (i == 0 || j == 0) continue;
    model.ModelParams[i][j][ModelGain] = gain;
    model.ModelParams[i][j][ModelTau] = tau;
    model.ModelParams[i][j][ModelDelay] = delay;
    model.ModelSource[i][j] = source;
  }
  return ReadResult::Read;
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
      const auto& pair = model.ModelParams[i][j];
      lines.push_back(textio::ListLineBuilder()
                          .Real(pair[ModelGain])
                          .Real(pair[ModelTau])
                          .Real(pair[ModelDelay])
                          .Str());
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
  ItemReader reader(textio::SplitLines(bytes.value()));
  if (reader.AtEnd()) return DefaultDataInterval;
  if (!ControllerNamesMatch(name, reader.Text())) {
    throw FileError(ErrPathAccess, "Controller name does not match in " + found->string());
  }
  for (int skipped = 0; skipped < 3; ++skipped) reader.Line();  // date, time, line 4
  if (reader.AtEnd()) return DefaultDataInterval;
  return ParseHorizonLine(reader.Line()).dataInterval;
}

}  // namespace torve::common
