#include "torve/online/TagModelFiles.h"

#include <algorithm>
#include <variant>

#include "ControllerFileHelpers.h"
#include "torve/common/HeaderName.h"
#include "torve/common/HorizonSteps.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelFile.h"
#include "torve/common/ModelFileReading.h"
#include "torve/common/TagFile.h"
#include "torve/common/TagFileReading.h"
#include "torve/common/TagLines.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Messages.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/Report.h"
#include "torve/online/ServiceNotes.h"
#include "torve/textio/Lines.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/Rounding.h"

namespace torve::online {
namespace {

using common::MaxCV;
using common::MaxInputs;
using common::MaxMV;
using common::TagNameWidth;

// The tag lines begin at line 5, after the header and the counts.
constexpr int FirstTagLineNumber = 5;

std::string Blank16() {
  return std::string(TagNameWidth, ' ');
}

// Shows each count message of counts outside their limits; true when there was one.
bool RefuseCounts(OnlineState& state, const common::RoleCounts& counts) {
  const auto messages = common::CountsOutsideLimits(counts);
  for (const std::string& text : messages) Report(state, text, ui::Icon::Exclamation);
  return !messages.empty();
}

void BlankNameLists(common::TagTable& tags) {
  for (int i = 1; i <= MaxInputs; ++i) {
    tags.InputNames[i] = Blank16();
    tags.OutputNames[i] = Blank16();
  }
  for (int i = 1; i <= MaxCV; ++i) tags.MvAsDv[i].fill(Blank16());
}

// How a read of the tag file ended. Read: the tables were filled from every tag line announced;
// Partial: the file was empty; the others leave the tables as they were, or as the upgrade left
// them.
enum class TagRead { Read, Partial, Refused, Upgraded, Stopped };

// Says that the tag file is not taken, in the banner and the alarm list until one that is taken is
// read.
void RefuseTagFile(OnlineState& state, const ControllerContext& context, const std::string& text) {
  Report(state, text, ui::Icon::Exclamation);
  ListServiceNote(state, ForeignFileSubject(context.Name, ".tv1"), text);
}

// Makes the tables `taken` the context's. A file with a tag line of the previous layout, which the
// library does not run on, is taken only by the upgrade that rewrites it: the question is asked
// once a run; declined, or asked before, the file is refused and the tables stay as they were.
TagRead TakeTagTables(OnlineState& state, ControllerContext& context,
                      const common::TagFileTables& taken, const std::filesystem::path& path,
                      bool upgrading) {
  if (taken.firstPreviousLayoutTag != 0 && !upgrading) {
    const bool asked = state.TagUpgradeAsked != 0;
    state.TagUpgradeAsked = -1;
    if (!asked &&
        ui::MsgBox(forms::Env().Dialogs(), WithLineBreaks(state, TagUpgradeQuestion),
                   ui::Buttons::OKCancel, ui::Icon::Question, OnlineTitle) == ui::Answer::OK) {
      UpgradeTagFile(state, context);
      return TagRead::Upgraded;
    }
    RefuseTagFile(state, context,
                  common::ReadOnlyPrefix + path.string() + common::TagLineText +
                      std::to_string(FirstTagLineNumber - 1 + taken.firstPreviousLayoutTag) +
                      PreviousLayoutRefusal);
    if (!asked) OfferExit(state);
    return state.Ended ? TagRead::Stopped : TagRead::Refused;
  }
  context.Tags = taken.table;
  return TagRead::Read;
}

// ReadTagFile, telling how the read ended; `upgrading` takes a file of the previous layout.
TagRead ReadTagFileFor(OnlineState& state, ControllerContext& context, bool upgrading) {
  if (state.Ended) return TagRead::Stopped;
  const std::string name = common::TrimRight(context.Name);
  const auto path = context.PathOf(".tv1");
  if (context.Folder.empty() || (!fs::FileExists(path) && !fs::ReplaceFile(path, ""))) {
    Report(state, ControllerMissingPrefix + name + ControllerMissingSuffix, ui::Icon::Stop);
    OfferExit(state);
    return TagRead::Stopped;
  }
  const auto found = fs::FindFile(path);
  if (!found) return TagRead::Stopped;
  const auto bytes = fs::ReadFile(*found);
  if (!bytes) return TagRead::Stopped;
  const std::vector<std::string> lines = textio::SplitLines(bytes.value());
  // A file that is not taken is noted until one that is taken is in place: the scheduler runs no
  // controller on files the program did not take. An empty file is taken as no tags, and the
  // scheduler runs nothing on it either.
  const std::string subject = ForeignFileSubject(context.Name, ".tv1");
  if (lines.empty()) {
    BlankNameLists(context.Tags);
    context.Tags.NumTags = 0;
    MvAsDvToMatrix(context);
    ClearServiceNote(state, subject);
    return TagRead::Partial;
  }
  textio::ListReader reader(lines);
  if (!CheckControllerName(state, common::HeaderControllerName(lines), context.Name, path)) {
    ListServiceNote(state, subject, path.string() + ForeignFileNote);
    return TagRead::Refused;
  }
  reader.NextItem();
  context.FileDate = common::FixedWidth(reader.NextItem().value_or(""), 10);
  context.FileTime = common::FixedWidth(reader.NextItem().value_or(""), 8);
  // The tables change only once the file is taken: a refused file leaves them as they were.
  const common::TagFileReading reading = common::ReadTagFileLines(path, lines, context.Tags);
  if (!reading.tables) {
    RefuseTagFile(state, context, reading.refusal);
    return TagRead::Refused;
  }
  const common::TagTable& tags = reading.tables->table;
  if (tags.NumMV + tags.NumCV + tags.NumDV < 2) {
    Report(state, InvalidCountText, ui::Icon::Stop);
    OfferExit(state);
    if (state.Ended) return TagRead::Stopped;
  }
  const TagRead read = TakeTagTables(state, context, *reading.tables, path, upgrading);
  if (read == TagRead::Read) {
    ClearServiceNote(state, subject);
    MvAsDvToMatrix(context);
  }
  return read;
}

}  // namespace

void ReadTagFile(OnlineState& state, ControllerContext& context) {
  ReadTagFileFor(state, context, false);
}

void UpgradeTagFile(OnlineState& state, ControllerContext& context) {
  // A file is rewritten only from a whole read of it: one refused or holding a number
  // that did not convert stays as it is.
  if (ReadTagFileFor(state, context, true) == TagRead::Read) {
    // Unless the file is rewritten from the sorted table, the table stays the one read, which
    // describes the file as it is.
    const common::TagTable asRead = context.Tags;
    common::SortTagTable(context.Tags);
    int result = 0;
    WriteTagFile(state, context, result);
    if (result != 0) context.Tags = asRead;
  }
  state.TagUpgradeAsked = 0;
}

void WriteTagFile(OnlineState& state, ControllerContext& context, int& result) {
  result = 0;
  common::TagTable& tags = context.Tags;
  const common::RoleCounts counts = common::CountRoles(tags);
  // A refused recount is not stored: every table is indexed by the counts.
  if (RefuseCounts(state, counts)) {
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
  common::AppendTagFileBody(lines, tags);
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
  // The horizon the workbench and the library take: at most 480.
  const double steps = static_cast<double>(model.DataInterval) / runFrequency *
                       common::ModelHorizonInUse(model.ModelHorizon);
  return textio::RoundHalfEvenToInt16(steps).value_or(0);
}

namespace {

// Says the refusal of the model file in the banner and keeps it in the alarm list until a file that
// is taken is in place; the file is not written over meanwhile.
void RefuseModelFile(OnlineState& state, ControllerContext& context,
                     const common::LineRefusal& refusal) {
  Report(state, refusal.Text(), ui::Icon::Exclamation);
  context.ModelRefused = true;
  ListServiceNote(state, ForeignFileSubject(context.Name, ".tv2"), refusal.Text());
}

}  // namespace

std::optional<common::ModelData> ReadModelHorizonLine(const std::filesystem::path& path) {
  const auto found = fs::FindFile(path);
  if (!found) return std::nullopt;
  const auto bytes = fs::ReadFile(*found);
  if (!bytes) return std::nullopt;
  const auto head = common::ReadModelFileHead(*found, textio::SplitLines(bytes.value()));
  const auto* taken = std::get_if<common::ModelFileHead>(&head);
  if (!taken || taken->empty) return std::nullopt;
  common::ModelData model;
  model.ModelHorizon = taken->horizon;
  model.ModelHorizonAux = taken->horizonAux;
  model.DataInterval = taken->dataInterval;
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
  // A file of another controller is not taken, nor written over, until this controller's is in
  // place.
  if (!lines->empty() &&
      !CheckControllerName(state, common::HeaderControllerName(*lines), context.Name, path)) {
    NoteForeignFile(state, context, ".tv2", context.ModelRefused, true);
    return;
  }
  const auto read = common::ReadModelFileLines(path, *lines, context.Tags);
  // A refused file leaves the tables as they were.
  if (const auto* refusal = std::get_if<common::LineRefusal>(&read)) {
    RefuseModelFile(state, context, *refusal);
    return;
  }
  const common::ModelFileItems& items = std::get<common::ModelFileItems>(read);
  common::ModelData& model = context.Model;
  // Line 4 is not taken: the online program's models are the pairs' own. An empty file clears the
  // pairs and keeps the horizon; no run is made on it.
  model.CurrentModelFile = ' ';
  if (!items.head.empty) {
    model.ModelHorizon = items.head.horizon;
    model.ModelHorizonAux = items.head.horizonAux;
    model.DataInterval = items.head.dataInterval;
  }
  common::TakeModelPairs(items.pairs, model);
  context.ModelRefused = false;
  ClearServiceNote(state, ForeignFileSubject(context.Name, ".tv2"));
}

void WriteModelFile(OnlineState& state, ControllerContext& context) {
  if (context.ModelRefused) return;
  std::vector<std::string> lines = NewHeader(context);
  const std::vector<std::string> body = common::ModelFileBody(context.Tags, context.Model);
  lines.insert(lines.end(), body.begin(), body.end());
  WriteOrReport(state, context.PathOf(".tv2"), lines);
}

}  // namespace torve::online
