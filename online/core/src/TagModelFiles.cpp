#include "torve/online/TagModelFiles.h"

#include <algorithm>
#include <cmath>

#include "ControllerFileHelpers.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelFile.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Messages.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/Report.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/Lines.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/NumberText.h"
#include "torve/textio/Rounding.h"

namespace torve::online {
namespace {

using common::MaxCV;
using common::MaxDV;
using common::MaxInputs;
using common::MaxMV;
using common::MaxMvAsDvColumns;
using common::Tag;
using common::TagNameWidth;

// A tag line of 77 characters or fewer, without trailing blanks, is of the previous layout.
constexpr std::size_t PreviousLayoutLength = 77;
constexpr std::size_t FlagColumn(int k) {
  return 50 + 4 * static_cast<std::size_t>(k);
}
constexpr char Tag::*Flags[] = {&Tag::TagSpFlag,       &Tag::TagDvFlag,     &Tag::TagRampFlag,
                                &Tag::TagAnalyzerFlag, &Tag::TagSafetyFlag, &Tag::TagQualityFlag,
                                &Tag::TagEconFlag};
// The horizon line is kept to its first 80 characters.
constexpr std::size_t HorizonLineWidth = 80;

std::string Blank16() {
  return std::string(TagNameWidth, ' ');
}

std::string CountMessage(const char* text, int limit, bool orZero) {
  return std::string(text) + " " + std::to_string(limit) + (orZero ? common::OrIsZeroText : "");
}

// The count messages for counts the tables cannot hold (30 MVs, 10 DVs and 40 CVs keep the tags
// within the 80 rows of the tag table); true when any was shown.
bool RefuseCounts(OnlineState& state, int numMV, int numDV, int numCV, bool zeroIsWrong) {
  bool refused = false;
  auto refuse = [&](const std::string& text) {
    Report(state, text, ui::Icon::Exclamation);
    refused = true;
  };
  if (numCV > MaxCV || (zeroIsWrong && numCV <= 0)) {
    refuse(CountMessage(common::TooManyCvText, MaxCV, true));
  }
  if (numDV > MaxDV) refuse(CountMessage(common::TooManyDvText, MaxDV, false));
  if (numMV > MaxMV || (zeroIsWrong && numMV <= 0)) {
    refuse(CountMessage(common::TooManyMvText, MaxMV, true));
  }
  return refused;
}

void BlankNameLists(common::TagTable& tags) {
  for (int i = 1; i <= MaxInputs; ++i) {
    tags.InputNames[i] = Blank16();
    tags.OutputNames[i] = Blank16();
  }
  for (int i = 1; i <= MaxCV; ++i) tags.MvAsDv[i].fill(Blank16());
}

void StoreName(common::NameList& names, int index, const std::string& name) {
  if (index >= 1 && index <= MaxInputs) names[index] = name;
}

// Fills row `tag` from a tag line; false when a scale field did not convert.
bool TakeTagLine(const std::string& line, Tag& tag) {
  tag.TagName = common::Columns(line, 2, 17);
  tag.TagDesc = common::Columns(line, 21, 46);
  for (int k = 0; k < 7; ++k)
    tag.*Flags[k] = common::Columns(line, FlagColumn(k), FlagColumn(k))[0];
  tag.TagScaleAdd = 0.0f;
  tag.TagScaleMult = 1.0f;
  tag.TagTransform = "NONE";
  if (common::TrimRight(line).size() <= PreviousLayoutLength) return true;
  bool converted = true;
  if (const auto add = textio::ParseFloat(textio::ColumnField(line, 77, 84))) {
    tag.TagScaleAdd = *add;
  } else {
    converted = false;
  }
  if (const auto mult = textio::ParseFloat(textio::ColumnField(line, 86, 93))) {
    tag.TagScaleMult = *mult;
  } else {
    converted = false;
  }
  tag.TagTransform = common::Columns(line, 96, 99);
  return converted;
}

std::string TagLine(const Tag& tag) {
  std::string line = textio::ApostropheText(tag.TagName, TagNameWidth) + "," +
                     textio::ApostropheText(tag.TagDesc, common::TagDescWidth);
  for (const auto flag : Flags) line += "," + textio::ApostropheText(std::string(1, tag.*flag), 1);
  return line + "," + textio::ScaleField(tag.TagScaleAdd) + "," +
         textio::ScaleField(tag.TagScaleMult) + "," + textio::ApostropheText(tag.TagTransform, 4) +
         ",";
}

enum class TagRead { Done, Upgraded, Stopped };

TagRead ReadTagLines(OnlineState& state, ControllerContext& context, textio::ListReader& reader) {
  common::TagTable& tags = context.Tags;
  const int total = tags.NumMV + tags.NumDV + tags.NumCV;
  int mvs = 0, dvs = 0, cvs = 0, i = 0;
  bool converted = true;
  while (i < total && !reader.AtEnd()) {
    const std::string line = reader.NextLine().value_or("");
    ++i;
    Tag& tag = tags.Tags[i];
    converted = TakeTagLine(line, tag) && converted;
    if (common::TrimRight(line).size() <= PreviousLayoutLength && state.TagUpgradeAsked == 0) {
      state.TagUpgradeAsked = -1;
      if (ui::MsgBox(forms::Env().Dialogs(), WithLineBreaks(state, TagUpgradeQuestion),
                     ui::Buttons::OKCancel, ui::Icon::Question, OnlineTitle) == ui::Answer::OK) {
        UpgradeTagFile(state, context);
        return TagRead::Upgraded;
      }
      tags.NumTags = i;
      OfferExit(state);
      return TagRead::Stopped;
    }
    if (tag.TagDvFlag == 'X') {
      StoreName(tags.InputNames, tags.NumMV + ++dvs, tag.TagName);
    } else if (tag.TagSpFlag == 'X') {
      StoreName(tags.InputNames, ++mvs, tag.TagName);
    }
    if (tag.TagQualityFlag == 'X') StoreName(tags.OutputNames, ++cvs, tag.TagName);
  }
  tags.NumTags = i;

  for (int row = 1; row <= tags.NumCV && !reader.AtEnd(); ++row) {
    const std::string line = reader.NextLine().value_or("");
    tags.MvAsDv[row][0] = common::Columns(line, 2, 17);
    for (std::size_t k = 1; k <= MaxMvAsDvColumns; ++k) {
      const std::string mv = common::Columns(line, 19 * k + 2, 19 * k + 17);
      if (common::TrimRight(mv).empty()) break;
      tags.MvAsDv[row][k] = mv;
    }
  }
  for (int t = 1; t <= total && !reader.AtEnd(); ++t) {
    const std::string line = reader.NextLine().value_or("");
    tags.Tags[t].TagUnits = line.size() > 2 ? line.substr(1, line.size() - 2) : std::string();
  }
  if (!converted) {
    ui::MsgBox(forms::Env().Dialogs(), TagConversionText, ui::Buttons::OKCancel, ui::Icon::Stop,
               OnlineTitle);
    OfferExit(state);
  }
  return TagRead::Done;
}

}  // namespace

void ReadTagFile(OnlineState& state, ControllerContext& context) {
  if (state.Ended) return;
  const std::string name = common::TrimRight(context.Name);
  const auto path = context.PathOf(".tv1");
  if (context.Folder.empty() || (!fs::FileExists(path) && !fs::ReplaceFile(path, ""))) {
    Report(state, ControllerMissingPrefix + name + ControllerMissingSuffix, ui::Icon::Stop);
    OfferExit(state);
    return;
  }
  const auto found = fs::FindFile(path);
  if (!found) return;
  const auto bytes = fs::ReadFile(*found);
  if (!bytes) return;
  const std::vector<std::string> lines = textio::SplitLines(bytes.value());
  common::TagTable& tags = context.Tags;
  if (lines.empty()) {
    BlankNameLists(tags);
    tags.NumTags = 0;
    MvAsDvToMatrix(context);
    return;
  }
  textio::ListReader reader(lines);
  if (!CheckControllerName(state, reader.NextItem().value_or(""), context.Name)) return;
  context.FileDate = common::FixedWidth(reader.NextItem().value_or(""), 10);
  context.FileTime = common::FixedWidth(reader.NextItem().value_or(""), 8);
  int counts[5] = {};
  for (int& count : counts) count = reader.NextInt16().value_or(0);
  if (RefuseCounts(state, counts[0], counts[1], counts[2], false)) return;
  BlankNameLists(tags);
  tags.NumMV = counts[0];
  tags.NumDV = counts[1];
  tags.NumCV = counts[2];
  if (tags.NumMV + tags.NumCV + tags.NumDV < 2) {
    Report(state, InvalidCountText, ui::Icon::Stop);
    OfferExit(state);
    if (state.Ended) return;
  }
  if (ReadTagLines(state, context, reader) == TagRead::Upgraded) return;
  MvAsDvToMatrix(context);
}

void UpgradeTagFile(OnlineState& state, ControllerContext& context) {
  ReadTagFile(state, context);
  // Unless the file is rewritten from the sorted table, the table stays the one read, which
  // describes the file as it is (the sort counts roles by other flags than the reader).
  const common::TagTable asRead = context.Tags;
  common::SortTagTable(context.Tags);
  int result = 0;
  WriteTagFile(state, context, result);
  if (result != 0) context.Tags = asRead;
  state.TagUpgradeAsked = 0;
}

void WriteTagFile(OnlineState& state, ControllerContext& context, int& result) {
  result = 0;
  common::TagTable& tags = context.Tags;
  const common::RoleCounts counts = common::CountRoles(tags);
  // A refused recount is not stored: every table is indexed by the counts.
  if (RefuseCounts(state, counts.NumMV, counts.NumDV, counts.NumCV, true)) {
    result = -1;
    return;
  }
  tags.NumMV = counts.NumMV;
  tags.NumDV = counts.NumDV;
  tags.NumCV = counts.NumCV;
  std::vector<std::string> lines = NewHeader(context);
  lines.push_back(textio::ListLineBuilder()
                      .Integer(tags.NumMV)
                      .Integer(tags.NumDV)
                      .Integer(tags.NumCV)
                      .Integer(common::TagFileTrajectoryPoints)
                      .Integer(common::MovesPerMv(tags.NumMV))
                      .Str());
  for (int i = 1; i <= tags.NumTags; ++i) lines.push_back(TagLine(tags.Tags[i]));
  for (int i = 1; i <= tags.NumCV; ++i) {
    common::MvAsDvRow& row = tags.MvAsDv[i];
    if (common::TrimRight(row[0]).empty()) row[0] = tags.Tags[tags.NumMV + i].TagName;
    std::string line = textio::ApostropheText(row[0], TagNameWidth);
    for (int k = 1; k <= tags.NumMV; ++k) {
      if (!common::TrimRight(row[k]).empty()) {
        line += "," + textio::ApostropheText(row[k], TagNameWidth);
      }
    }
    lines.push_back(line + ",");
  }
  for (int i = 1; i <= tags.NumMV + tags.NumCV + tags.NumDV; ++i) {
    lines.push_back(textio::ApostropheText(tags.Tags[i].TagUnits));
  }
  if (!WriteOrReport(state, context.PathOf(".tv1"), lines)) result = -1;
}

void MvAsDvToMatrix(ControllerContext& context) {
  const common::TagTable& tags = context.Tags;
  const int numCV = std::clamp(tags.NumCV, 0, MaxCV);
  const int numMV = std::clamp(tags.NumMV, 0, MaxMV);
  for (int i = 1; i <= numCV; ++i) {
    std::fill(context.MvAsDvMatrix[i].begin() + 1, context.MvAsDvMatrix[i].begin() + 1 + numMV, 0);
  }
  for (int i = 1; i <= numCV; ++i) {
    const common::MvAsDvRow& row = tags.MvAsDv[i];
    if (common::TrimRight(row[0]).empty()) continue;
    const int c = common::FindName(tags.OutputNames, 0, numCV, row[0]);
    if (c == 0) continue;
    for (int k = 1; k <= numMV; ++k) {
      if (common::TrimRight(row[k]).empty()) break;
      if (const int m = common::FindName(tags.InputNames, 0, numMV, row[k])) {
        context.MvAsDvMatrix[c][m] = 1;
      }
    }
  }
}

void MatrixToMvAsDv(ControllerContext& context) {
  common::TagTable& tags = context.Tags;
  const int numCV = std::clamp(tags.NumCV, 0, MaxCV);
  const int numMV = std::clamp(tags.NumMV, 0, MaxMV);
  for (int i = 1; i <= numCV; ++i) {
    common::MvAsDvRow& row = tags.MvAsDv[i];
    std::fill(row.begin(), row.begin() + 1 + numMV, Blank16());
    row[0] = tags.OutputNames[i];
    int k = 0;
    for (int j = 1; j <= numMV; ++j) {
      if (context.MvAsDvMatrix[i][j] == 1) row[++k] = tags.InputNames[j];
    }
  }
}

int ModelHorizonInRunSteps(const common::ModelData& model, int runFrequency) {
  const double steps = static_cast<double>(model.DataInterval) / runFrequency * model.ModelHorizon;
  return textio::RoundHalfEvenToInt16(steps).value_or(0);
}

namespace {

// The value of the leading number of `text`, rounded to an integer (halves to even); 0 when
// the text does not begin with a number.
int LeadingInteger(std::string_view text) {
  const auto value = textio::LeadingNumber(text);
  return value ? textio::RoundHalfEvenToInt16(*value).value_or(0) : 0;
}

void TakeHorizonLine(std::string line, common::ModelData& model) {
  if (line.size() > HorizonLineWidth) line.resize(HorizonLineWidth);
  const auto first = line.find(',');
  model.ModelHorizon = LeadingInteger(std::string_view(line).substr(0, first));
  model.ModelHorizonAux = 0;
  model.DataInterval = 0;
  if (first != std::string::npos) {
    model.ModelHorizonAux = LeadingInteger(std::string_view(line).substr(first + 1));
    const auto second = line.find(',', first + 1);
    if (second != std::string::npos) {
      model.DataInterval = LeadingInteger(std::string_view(line).substr(second + 1));
    }
  }
  if (model.DataInterval < 1) model.DataInterval = common::DefaultDataInterval;
}

}  // namespace

std::optional<common::ModelData> ReadModelHorizonLine(const std::filesystem::path& path) {
  const auto found = fs::FindFile(path);
  if (!found) return std::nullopt;
  const auto bytes = fs::ReadFile(*found);
  if (!bytes) return std::nullopt;
  textio::ListReader reader(textio::SplitLines(bytes.value()));
  for (int item = 0; item < 3; ++item) reader.NextItem();
  reader.NextLine();
  const auto line = reader.NextLine();
  if (!line) return std::nullopt;
  common::ModelData model;
  TakeHorizonLine(*line, model);
  return model;
}

void ReadModelFile(OnlineState& state, ControllerContext& context) {
  if (state.Ended) return;
  const auto path = context.PathOf(".tv2");
  if (context.Folder.empty() || !fs::FileExists(path)) {
    Report(state, common::TrimRight(context.Name) + ModelMissingSuffix, ui::Icon::Stop);
    StartWorkbench(state, {});
    WaitSeconds(1.0f);
    EndProgram(state);
    return;
  }
  const auto lines = OpenForInput(state, path);
  if (!lines) return;
  common::ModelData& model = context.Model;
  model.CurrentModelFile = ' ';
  model.ClearPairs();
  textio::ListReader reader(*lines);
  for (int item = 0; item < 3; ++item) reader.NextItem();
  reader.NextLine();
  TakeHorizonLine(reader.NextLine().value_or(""), model);
  const common::TagTable& tags = context.Tags;
  while (!reader.AtEnd()) {
    const std::string names = reader.NextLine().value_or("");
    if (common::TrimRight(names).empty()) break;
    float values[3];
    for (float& value : values) {
      const auto read = reader.NextFloat();
      if (!read) return;  // a values line that is cut short or does not convert ends the pairs
      value = *read;
    }
    const int c = common::FindName(tags.OutputNames, 0, std::clamp(tags.NumCV, 0, MaxCV),
                                   common::Columns(names, 2, 17));
    const int j = common::FindName(tags.InputNames, 0, std::clamp(tags.NumInputs(), 0, MaxInputs),
                                   common::Columns(names, 21, 36));
    if (c == 0 || j == 0) continue;
    for (int item = 0; item < 3; ++item) model.ModelParams[c][j][item + 1] = values[item];
    model.ModelSource[c][j] = common::Columns(names, 40, 40)[0];
  }
}

void WriteModelFile(OnlineState& state, ControllerContext& context) {
  std::vector<std::string> lines = NewHeader(context);
  const std::vector<std::string> body = common::ModelFileBody(context.Tags, context.Model);
  lines.insert(lines.end(), body.begin(), body.end());
  WriteOrReport(state, context.PathOf(".tv2"), lines);
}

}  // namespace torve::online
