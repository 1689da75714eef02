/*
 * Reads and writes a controller's .tv3 tuning file, taking four layouts and writing the newest.
 * Reading starts at the current layout; when the version line differs, ReadLayout calls itself for
 * the next older one, and on the way back CompleteOlderLayout supplies what the older file lacks
 * before the rewrite. The context's tuning gate holds the version of the file last taken up, so an
 * unchanged file is not read again, while an empty gate brings in the defaults first. A refused or
 * malformed file puts the former tuning back.
 */
#include "torve/online/TuningFile.h"

#include <algorithm>
#include <span>

#include "ControllerFileHelpers.h"
#include "torve/common/Text.h"
#include "torve/common/TuningLines.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Report.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/NumberText.h"
#include "torve/textio/WholeNumber.h"

namespace torve::online {
namespace {

using common::CvTuning;
using common::DvTuning;
using common::MaxCV;
using common::MaxDV;
using common::MaxMV;
using common::MvTuning;
using common::StateWordWidth;
using common::TagNameWidth;
using common::TuningData;
using common::Unbounded;

// The trailing blank goes into the file, and ReadBody trims it before comparing. Apart from that
// blank the text must equal the one in ShapeOf, or the program would take its own files for an
// older layout.
constexpr const char* CurrentVersion = "VERSION 5.6.3 ";
using common::MoveSupTypeLabel;
using common::SolutionPassLabel;
// Only the first 78 characters of a tag line count.
constexpr std::size_t TagLineWidth = 78;
// Counted separately at each layout level, with a wait of one second after each failure.
constexpr int ReadAttempts = 6;

// Runs from newest to oldest: ReadLayout gets the next older layout by adding one to the value, so
// the order must stay.
enum class Layout { Current, V530, V50, Pre50 };

// This is the order of the numbers on a CV's value line, for reading and writing alike. The first
// eleven also serve the 5.0 layout, so a field inserted among them would shift the values of those
// files.
constexpr float CvTuning::*CvAllFields[] = {
    &CvTuning::CvValidHigh,       &CvTuning::CvValidLow,      &CvTuning::CvTargetHighHigh,
    &CvTuning::CvTargetLowLow,    &CvTuning::CvTargetHigh,    &CvTuning::CvTargetLow,
    &CvTuning::CvPenaltyHighHigh, &CvTuning::CvPenaltyLowLow, &CvTuning::CvPenaltyHigh,
    &CvTuning::CvPenaltyLow,      &CvTuning::CvPenaltyRamp,   &CvTuning::CvMaxDevHigh,
    &CvTuning::CvMaxDevLow};
constexpr float CvTuning::*CvOldestFields[] = {&CvTuning::CvTargetHigh, &CvTuning::CvTargetLow,
                                               &CvTuning::CvPenaltyHigh, &CvTuning::CvPenaltyLow,
                                               &CvTuning::CvPenaltyRamp};
// The order of the numbers on an MV's value line; the action follows as the ninth number and is
// handled apart, because it is stored as an integer.
constexpr float MvTuning::*MvAllFields[] = {&MvTuning::MvValidHigh, &MvTuning::MvValidLow,
                                            &MvTuning::MvLimitHigh, &MvTuning::MvLimitLow,
                                            &MvTuning::MvMoveSize,  &MvTuning::MvMovePenalty,
                                            &MvTuning::MvMoveCost,  &MvTuning::MvRestValue};
constexpr float MvTuning::*MvOldestFields[] = {&MvTuning::MvLimitHigh, &MvTuning::MvLimitLow,
                                               &MvTuning::MvMoveSize,  &MvTuning::MvMovePenalty,
                                               &MvTuning::MvMoveCost,  &MvTuning::MvRestValue};

// What each layout holds.
struct LayoutShape {
  common::TuningLayout layout;
  const char* version;  // the first line without trailing blanks; none for the oldest
  std::span<float CvTuning::*const> cvFields;
  int cvValues;  // values on a CV's line (the oldest layout's last two are dropped)
  std::span<float MvTuning::*const> mvFields;  // followed by the action
  bool resetFlag;
  bool dvValues;
};

LayoutShape ShapeOf(Layout layout) {
  switch (layout) {
    case Layout::Current:
      return {
          common::TuningLayout::Current, "VERSION 5.6.3", CvAllFields, 13, MvAllFields, true, true};
    case Layout::V530:
      return {
          common::TuningLayout::V530, "VERSION 5.3.0", CvAllFields, 13, MvAllFields, false, true};
    case Layout::V50:
      // Stops after CvPenaltyRamp: the two deviation limits, fields 12 and 13, are not in this
      // layout.
      return {common::TuningLayout::V50,
              "VERSION 5.0",
              std::span(CvAllFields).first(11),
              11,
              MvAllFields,
              false,
              true};
    case Layout::Pre50:
      break;
  }
  // The null version tells ReadBody that the first item is already the controller's name.
  return {common::TuningLayout::Oldest, nullptr, CvOldestFields, 7, MvOldestFields, false, false};
}

// Runs while the tuning gate is empty. A later read of a changed file goes over the values in
// place, so whatever that file does not mention keeps its value.
void LoadDefaults(ControllerContext& context, Layout layout) {
  TuningData& t = context.Tuning;
  context.FileDate = std::string(10, ' ');
  // Sets just what the oldest layout can hold. The other fields already have the defaults of the
  // 5.0 step, which the chain has always passed through before it gets here.
  if (layout == Layout::Pre50) {
    for (int i = 1; i <= MaxCV; ++i) {
      for (auto field : CvOldestFields) t.Cv[i].*field = 0;
      t.Cv[i].CvCritical = "YES ";
    }
    for (int j = 1; j <= MaxMV; ++j) {
      for (auto field : MvOldestFields) t.Mv[j].*field = 0;
      t.Mv[j].MvAction = 1;
      t.Mv[j].MvCritical = "YES ";
      t.Mv[j].MvRestPoint = "NO  ";
    }
    t.TrajectoryTime = common::DefaultTrajectoryTimes(context.ModelHorizon);
    t.TrajectoryPenalty.fill(common::DefaultTrajectoryPenalty);
    t.SolutionPass = 1;
    t.MoveSuppressionType = -1;
    return;
  }
  // The copy saves the fields that this layout's lines do not carry from being overwritten by the
  // defaults. For the CVs in use, CompleteOlderLayout sets them once the read is back.
  const TuningData kept = t;
  common::SetTuningDefaults(t, context.ModelHorizon);
  for (int i = 1; i <= MaxCV; ++i) {
    if (layout != Layout::Current) t.Cv[i].CvResetFlag = kept.Cv[i].CvResetFlag;
    if (layout == Layout::V50) {
      t.Cv[i].CvMaxDevHigh = kept.Cv[i].CvMaxDevHigh;
      t.Cv[i].CvMaxDevLow = kept.Cv[i].CvMaxDevLow;
    }
  }
}

// Failed may lead to another attempt, and OlderLayout hands the file to the next older reader.
// Refused and Malformed end the whole chain, and ReadTuningFile then restores the earlier tuning.
enum class Outcome { Done, Failed, Refused, Malformed, OlderLayout };

// Up to `count` numbers; `failed` when one does not convert (the end of the file is no failure).
struct Numbers {
  std::vector<float> values;
  bool failed = false;
};

// Can return fewer than `count` numbers without a failure when the file ends early, so callers
// must check the size before using a position.
Numbers ReadNumbers(textio::ListReader& reader, int count) {
  Numbers numbers;
  for (int n = 0; n < count && !reader.AtEnd(); ++n) {
    const auto value = reader.NextFloat();
    if (!value) {
      numbers.failed = true;
      break;
    }
    numbers.values.push_back(*value);
  }
  return numbers;
}

template <class Row>
void Store(Row& row, std::span<float Row::*const> fields, const std::vector<float>& values) {
  // Stops at the shorter list: seven values against the oldest layout's five CV fields store five,
  // and a list cut short by the end of the file leaves the remaining fields alone.
  for (std::size_t n = 0; n < fields.size() && n < values.size(); ++n) row.*fields[n] = values[n];
}

// Reads a tag or option line and the values behind it; Failed on a failure of the layout.
Outcome ReadTagLine(ControllerContext& context, const LayoutShape& shape, std::string line,
                    textio::ListReader& reader) {
  if (line.size() > TagLineWidth) line.resize(TagLineWidth);
  const common::TagTable& tags = context.Tags;
  TuningData& t = context.Tuning;
  // The columns fit what WriteTuningFile writes: an apostrophe in 1, the name in 2 to 17, an
  // apostrophe, a comma and an apostrophe in 18 to 20, then the critical word in 21 to 24. After
  // its closing apostrophe and a comma, a reset flag starts in 27, while a rest point starts in
  // 28, behind an apostrophe.
  const std::string field = common::Columns(line, 2, 17);
  const std::string critical = common::Columns(line, 21, 24);
  const int numMV = std::clamp(tags.NumMV, 0, MaxMV);
  for (int k = 1; k <= std::clamp(tags.NumDV, 0, MaxDV); ++k) {
    // InputNames holds the MVs first and the DVs behind them: with 3 MVs, the first DV is name 4.
    if (tags.InputNames[numMV + k] != field) continue;
    t.Dv[k].DvCritical = critical;
    if (!shape.dvValues) continue;
    // A DV whose values do not convert keeps them.
    const Numbers numbers = ReadNumbers(reader, 2);
    if (!numbers.values.empty()) t.Dv[k].DvValidHigh = numbers.values[0];
    if (numbers.values.size() > 1) t.Dv[k].DvValidLow = numbers.values[1];
  }
  if (const int i =
          common::FindName(tags.OutputNames, 0, std::clamp(tags.NumCV, 0, MaxCV), field)) {
    t.Cv[i].CvCritical = critical;
    if (shape.resetFlag) {
      const auto reset = textio::ParseInteger(common::Columns(line, 27, 28));
      if (!reset) return Outcome::Failed;
      t.Cv[i].CvResetFlag = *reset;
    }
    // The layout's full count is read even where fewer are stored, so that the reader stands at
    // the next tag line afterwards.
    const Numbers numbers = ReadNumbers(reader, shape.cvValues);
    if (numbers.failed) return Outcome::Failed;
    Store(t.Cv[i], shape.cvFields, numbers.values);
  }
  if (const int j = common::FindName(tags.InputNames, 0, numMV, field)) {
    t.Mv[j].MvCritical = critical;
    t.Mv[j].MvRestPoint = common::Columns(line, 28, 31);
    // One more than the fields, for the action: nine numbers in the newer layouts, seven in the
    // oldest.
    const Numbers numbers = ReadNumbers(reader, static_cast<int>(shape.mvFields.size()) + 1);
    if (numbers.failed) return Outcome::Failed;
    std::optional<std::int64_t> action;
    // Without the extra number the file ended early, and the action keeps its value.
    if (numbers.values.size() > shape.mvFields.size()) {
      // An action beyond the 16-bit range is a failure of the line, as a value that does not
      // convert is.
      action = textio::RoundedWithin(numbers.values.back(), INT16_MIN, INT16_MAX);
      if (!action) return Outcome::Failed;
    }
    Store(t.Mv[j], shape.mvFields, numbers.values);
    if (action) t.Mv[j].MvAction = static_cast<int>(*action);
  }
  for (auto [label, option] : {std::pair{SolutionPassLabel, &t.SolutionPass},
                               std::pair{MoveSupTypeLabel, &t.MoveSuppressionType}}) {
    if (field != label) continue;
    // An option that does not parse keeps the value it had; unlike a bad reset flag, it does not
    // fail the line.
    if (const auto value = textio::ParseInteger(common::Columns(line, 20, 21))) *option = *value;
  }
  return Outcome::Done;
}

Outcome ReadBody(OnlineState& state, ControllerContext& context, const LayoutShape& shape,
                 const std::vector<std::string>& lines) {
  textio::ListReader reader(lines);
  if (shape.version != nullptr) {
    const auto first = reader.NextItem();
    // A file with no items, such as one just created empty, is a failure and not an older layout,
    // so the defaults stay in place.
    if (!first) return Outcome::Failed;
    // Compared before the name, because in the oldest layout the name stands where the version
    // would be. That layout skips this test and so can never ask for a still older one.
    if (common::TrimRight(*first) != shape.version) return Outcome::OlderLayout;
  }
  const auto name = reader.NextItem();
  if (!name) return Outcome::Failed;
  if (!CheckControllerName(state, *name, context.Name)) return Outcome::Refused;
  const auto date = reader.NextItem();
  const auto time = reader.NextItem();
  if (!date || !time) return Outcome::Failed;
  // Items are read across line ends: a file whose lines do not each hold their items, in range,
  // would be taken shifted. It is refused as the workbench refuses it, and not written over.
  if (const auto refusal =
          common::TuningLinesRefusal(context.PathOf(".tv3"), lines, shape.layout, context.Tags)) {
    Report(state, *refusal, ui::Icon::Exclamation);
    return Outcome::Malformed;
  }
  context.FileDate = common::FixedWidth(*date, 10);
  context.FileTime = common::FixedWidth(*time, 8);
  TuningData& t = context.Tuning;
  // The points are found by position, so they must come before the tag lines, which are matched by
  // name and may come in any order.
  for (int k = 1; k <= common::TrajectoryPoints && !reader.AtEnd(); ++k) {
    const auto pointTime = reader.NextInt16();
    const auto penalty = reader.NextFloat();
    if (!pointTime || !penalty) return Outcome::Failed;
    t.TrajectoryTime[k] = *pointTime;
    t.TrajectoryPenalty[k] = *penalty;
  }
  while (!reader.AtEnd()) {
    const auto line = reader.NextLine();
    if (!line || ReadTagLine(context, shape, *line, reader) == Outcome::Failed) {
      return Outcome::Failed;
    }
  }
  return Outcome::Done;
}

// What the older layouts lack, given on the way back from the reader below `layout`. True when
// the file is to be rewritten in the current layout.
bool CompleteOlderLayout(ControllerContext& context, Layout layout) {
  // `layout` is the one that did not match, so its case adds what the next older layout lacks. A
  // file of the oldest layout collects the V50, V530 and Current cases in turn.
  const common::TagTable& tags = context.Tags;
  TuningData& t = context.Tuning;
  const int numCV = std::clamp(tags.NumCV, 0, MaxCV);
  switch (layout) {
    case Layout::V50:
      for (int i = 1; i <= numCV; ++i) {
        t.Cv[i].CvValidHigh = t.Cv[i].CvTargetHighHigh = Unbounded;
        t.Cv[i].CvValidLow = t.Cv[i].CvTargetLowLow = -Unbounded;
      }
      for (int j = 1; j <= std::clamp(tags.NumMV, 0, MaxMV); ++j) {
        t.Mv[j].MvValidHigh = Unbounded;
        t.Mv[j].MvValidLow = -Unbounded;
      }
      for (int k = 1; k <= std::clamp(tags.NumDV, 0, MaxDV); ++k) {
        t.Dv[k].DvValidHigh = Unbounded;
        t.Dv[k].DvValidLow = -Unbounded;
      }
      // No rewrite yet: the 5.3.0 step above still has to add the deviation limits, and it asks
      // for the rewrite itself.
      return false;
    case Layout::V530:
      for (int i = 1; i <= numCV; ++i) t.Cv[i].CvMaxDevHigh = t.Cv[i].CvMaxDevLow = Unbounded;
      return true;
    case Layout::Current:
      for (int i = 1; i <= numCV; ++i) t.Cv[i].CvResetFlag = 0;
      return true;
    case Layout::Pre50:
      break;
  }
  return false;
}

// Refused: a file of another controller; Malformed: lines that do not hold their items.
enum class ChainResult { Read, Refused, Malformed };

// Read also covers the cases where nothing was taken: no file, an unchanged version or a file that
// would not open. The caller tells these apart by whether the gate moved.
ChainResult ReadLayout(OnlineState& state, ControllerContext& context, Layout layout) {
  const LayoutShape shape = ShapeOf(layout);
  for (int failures = 0;;) {
    // A file that can be neither found nor created (no controller folder) leaves the tables.
    const auto path = context.PathOf(".tv3");
    if (!fs::FileExists(path) && !fs::ReplaceFile(path, "")) {
      NoteFileEof(state, path);
      return ChainResult::Read;
    }
    if (!context.Gates.Tuning) LoadDefaults(context, layout);
    const FileVersionSlot version = VersionOf(path);
    if (!version || version == context.Gates.Tuning) return ChainResult::Read;
    // Set before the body is read. After a failure the loop therefore reads the body again only if
    // the file's version has changed during the wait; otherwise it leaves at the test above.
    context.Gates.Tuning = version;
    const auto lines = OpenForInput(state, path);
    if (!lines) return ChainResult::Read;
    switch (ReadBody(state, context, shape, *lines)) {
      case Outcome::Done:
        return ChainResult::Read;
      case Outcome::Refused:
        return ChainResult::Refused;
      case Outcome::Malformed:
        return ChainResult::Malformed;
      case Outcome::OlderLayout: {
        // Without the reset, the older reader would find the version already taken and return
        // without reading, and it would not load its own defaults.
        context.Gates.Tuning.reset();
        if (const ChainResult older =
                ReadLayout(state, context, static_cast<Layout>(static_cast<int>(layout) + 1));
            older != ChainResult::Read) {
          return older;
        }
        if (CompleteOlderLayout(context, layout)) {
          WriteTuningFile(state, context);
          // Takes the rewritten file as already read, so that the next pass does not read the
          // program's own output.
          context.Gates.Tuning = VersionOf(path);
        }
        return ChainResult::Read;
      }
      case Outcome::Failed:
        break;
    }
    ++failures;
    WaitSeconds(1.0f);
    if (failures >= ReadAttempts) {
      NoteFileEof(state, path);
      return ChainResult::Read;
    }
  }
}

std::string NameAndCritical(const std::string& name, const std::string& critical) {
  return textio::ApostropheText(name, TagNameWidth) + "," +
         textio::ApostropheText(critical, StateWordWidth);
}

}  // namespace

void ReadTuningFile(OnlineState& state, ControllerContext& context) {
  if (state.Ended) return;
  if (context.Folder.empty()) {
    NoteFileEof(state, context.PathOf(".tv3"));
    return;
  }
  // A file of another controller leaves the tables as they were before any defaults, and is not
  // written over until a file of this controller is read.
  const TuningData before = context.Tuning;
  // The gate before the read. If it is unchanged afterwards, no new version was looked at, and the
  // mark on a file refused earlier has to stay.
  const FileVersionSlot taken = context.Gates.Tuning;
  const ChainResult result = ReadLayout(state, context, Layout::Current);
  if (result != ChainResult::Read) context.Tuning = before;
  if (context.Gates.Tuning == taken) return;
  if (result == ChainResult::Malformed) {
    // Said with its line when read; not written over until it changes.
    context.TuningForeign = true;
    return;
  }
  NoteForeignFile(state, context, ".tv3", context.TuningForeign, result == ChainResult::Refused);
}

void WriteTuningFile(OnlineState& state, ControllerContext& context) {
  // TuningForeign stops the write while the file in place is one that was not taken.
  if (state.Ended || context.Folder.empty() || context.TuningForeign) return;
  const common::TagTable& tags = context.Tags;
  const TuningData& t = context.Tuning;
  std::vector<std::string> lines{textio::QuotedText(CurrentVersion)};
  for (std::string& line : NewHeader(context)) lines.push_back(std::move(line));
  for (int k = 1; k <= common::TrajectoryPoints; ++k) {
    lines.push_back(
        textio::ListLineBuilder().Integer(t.TrajectoryTime[k]).Real(t.TrajectoryPenalty[k]).Str());
  }
  const int numMV = std::clamp(tags.NumMV, 0, MaxMV);
  for (int i = 1; i <= std::clamp(tags.NumCV, 0, MaxCV); ++i) {
    const CvTuning& cv = t.Cv[i];
    lines.push_back(NameAndCritical(tags.OutputNames[i], cv.CvCritical) + "," +
                    textio::ColumnInteger(cv.CvResetFlag));
    textio::ListLineBuilder values;
    // Writes all thirteen fields whatever layout was read, so the older layouts must be completed
    // before this runs.
    for (auto field : CvAllFields) values.Real(cv.*field);
    lines.push_back(values.Str());
  }
  for (int j = 1; j <= numMV; ++j) {
    const MvTuning& mv = t.Mv[j];
    lines.push_back(NameAndCritical(tags.InputNames[j], mv.MvCritical) + "," +
                    textio::ApostropheText(mv.MvRestPoint, StateWordWidth));
    textio::ListLineBuilder values;
    for (auto field : MvAllFields) values.Real(mv.*field);
    lines.push_back(values.Integer(mv.MvAction).Str());
  }
  // DV lines carry no reset flag or rest point, just the name, the critical word and the two
  // validity limits.
  for (int k = 1; k <= std::clamp(tags.NumDV, 0, MaxDV); ++k) {
    const DvTuning& dv = t.Dv[k];
    lines.push_back(NameAndCritical(tags.InputNames[numMV + k], dv.DvCritical));
    lines.push_back(textio::ListLineBuilder().Real(dv.DvValidHigh).Real(dv.DvValidLow).Str());
  }
  // The option's number lands in columns 20 and 21, right behind the quoted label and the comma,
  // where ReadTagLine looks for it.
  lines.push_back(textio::ApostropheText(SolutionPassLabel, TagNameWidth) + "," +
                  textio::ColumnInteger(t.SolutionPass));
  lines.push_back(textio::ApostropheText(MoveSupTypeLabel, TagNameWidth) + "," +
                  textio::ColumnInteger(t.MoveSuppressionType));
  const auto path = context.PathOf(".tv3");
  if (!OpenForOutput(state, path, lines)) return;
  const int entry = context.Entry;
  // The range test comes first, as it guards the index into LinkSwitch. With the link on, the gate
  // takes the new version and the file is not read back; otherwise the gate stays and the next
  // read takes the file up.
  if (entry >= 1 && entry <= MaxQueueEntries &&
      common::TrimRight(state.LinkSwitch[entry]) == "ON") {
    if (const FileVersionSlot version = VersionOf(path)) context.Gates.Tuning = version;
  }
}

}  // namespace torve::online
