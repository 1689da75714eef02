#include "torve/common/TuningFile.h"

#include <algorithm>

#include "ItemReading.h"
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/common/TuningLines.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/ListLine.h"
#include "torve/ui/Dialogs.h"

namespace torve::common {
namespace {

struct VersionText {
  const char* text;
  TuningLayout layout;
};
constexpr VersionText Versions[] = {
    {TuningVersion, TuningLayout::Current},
    {"VERSION 5.3.0 ", TuningLayout::V530},
    {"VERSION 5.0   ", TuningLayout::V50},
};

TuningLayout LayoutOf(const std::string& firstItem) {
  for (const auto& version : Versions) {
    if (TrimRight(firstItem) == TrimRight(version.text)) return version.layout;
  }
  return TuningLayout::Oldest;
}

struct Counts {
  int mv, cv, dv;
};

Counts CountsOf(const TagTable& tags) {
  return {std::clamp(tags.NumMV, 0, MaxMV), std::clamp(tags.NumCV, 0, MaxCV),
          std::clamp(tags.NumDV, 0, MaxDV)};
}

void ReadCvValues(ItemReader& items, TuningLayout layout, CvTuning& cv) {
  if (layout == TuningLayout::Oldest) {
    for (float* target : {&cv.CvTargetHigh, &cv.CvTargetLow, &cv.CvPenaltyHigh, &cv.CvPenaltyLow,
                          &cv.CvPenaltyRamp}) {
      *target = items.Real();
    }
    items.Real();
    items.Int16();
    return;
  }
  for (float* target :
       {&cv.CvValidHigh, &cv.CvValidLow, &cv.CvTargetHighHigh, &cv.CvTargetLowLow, &cv.CvTargetHigh,
        &cv.CvTargetLow, &cv.CvPenaltyHighHigh, &cv.CvPenaltyLowLow, &cv.CvPenaltyHigh,
        &cv.CvPenaltyLow, &cv.CvPenaltyRamp}) {
    *target = items.Real();
  }
  if (layout == TuningLayout::V50) return;
  cv.CvMaxDevHigh = items.Real();
  cv.CvMaxDevLow = items.Real();
}

void ReadMvValues(ItemReader& items, TuningLayout layout, MvTuning& mv) {
  if (layout != TuningLayout::Oldest) {
    mv.MvValidHigh = items.Real();
    mv.MvValidLow = items.Real();
  }
  for (float* target : {&mv.MvLimitHigh, &mv.MvLimitLow, &mv.MvMoveSize, &mv.MvMovePenalty,
                        &mv.MvMoveCost, &mv.MvRestValue}) {
    *target = items.Real();
  }
  mv.MvAction = items.Int16();
}

void ReadBody(ItemReader& items, const TagTable& tags, TuningLayout layout, TuningData& tuning) {
  const Counts n = CountsOf(tags);
  while (!items.AtEnd()) {
    const std::string line = items.Line();
    const std::string name = Columns(line, 2, 17);
    if (const int k = FindName(tags.InputNames, n.mv, n.dv, name); k != 0) {
      DvTuning& dv = tuning.Dv[k];
      dv.DvCritical = Columns(line, 21, 24);
      if (layout != TuningLayout::Oldest && !items.AtEnd()) {
        dv.DvValidHigh = items.Real();
        dv.DvValidLow = items.Real();
      }
    }
    if (const int i = FindName(tags.OutputNames, 0, n.cv, name); i != 0) {
      CvTuning& cv = tuning.Cv[i];
      cv.CvCritical = Columns(line, 21, 24);
      if (layout == TuningLayout::Current) cv.CvResetFlag = ColumnInt16(line, 27, 28);
      if (!items.AtEnd()) ReadCvValues(items, layout, cv);
    }
    if (const int j = FindName(tags.InputNames, 0, n.mv, name); j != 0) {
      MvTuning& mv = tuning.Mv[j];
      mv.MvCritical = Columns(line, 21, 24);
      mv.MvRestPoint = Columns(line, 28, 31);
      if (!items.AtEnd()) ReadMvValues(items, layout, mv);
    }
    if (name == SolutionPassLabel) tuning.SolutionPass = ColumnInt16(line, 20, 21);
    if (name == MoveSupTypeLabel) tuning.MoveSuppressionType = ColumnInt16(line, 20, 21);
  }
}

// What the readers of the older layouts leave behind for the values their layout lacks.
void ApplyFallbackFixUps(const TagTable& tags, TuningLayout layout, TuningData& tuning) {
  const Counts n = CountsOf(tags);
  if (layout == TuningLayout::Oldest) {
    for (int i = 1; i <= n.cv; ++i) {
      CvTuning& cv = tuning.Cv[i];
      cv.CvValidHigh = cv.CvTargetHighHigh = Unbounded;
      cv.CvValidLow = cv.CvTargetLowLow = -Unbounded;
    }
    for (int j = 1; j <= n.mv; ++j) {
      tuning.Mv[j].MvValidHigh = Unbounded;
      tuning.Mv[j].MvValidLow = -Unbounded;
    }
    for (int k = 1; k <= n.dv; ++k) {
      tuning.Dv[k].DvValidHigh = Unbounded;
      tuning.Dv[k].DvValidLow = -Unbounded;
    }
  }
  if (layout == TuningLayout::Oldest || layout == TuningLayout::V50) {
    for (int i = 1; i <= n.cv; ++i)
      tuning.Cv[i].CvMaxDevHigh = tuning.Cv[i].CvMaxDevLow = Unbounded;
  }
  for (int i = 1; i <= n.cv; ++i) tuning.Cv[i].CvResetFlag = 0;
}

}  // namespace

ReadResult ReadTuningFile(const ControllerFiles& files, const TagTable& tags, int modelHorizon,
                          TuningData& tuning, FileStamp& stamp, TuningLayout* layoutRead) {
  SetTuningDefaults(tuning, modelHorizon);
  stamp.FileDate.clear();
  const std::vector<std::string> lines = ReadOrCreateLines(files.PathOf(".tv3"));
  ItemReader items(lines);
  if (layoutRead) *layoutRead = TuningLayout::Current;
  if (items.AtEnd()) return ReadResult::Read;

  std::string name = items.Text();
  const TuningLayout layout = LayoutOf(name);
  if (layoutRead) *layoutRead = layout;
  const bool oldest = layout == TuningLayout::Oldest;
  if (oldest) {
    const Counts n = CountsOf(tags);
    for (auto& cv : tuning.Cv) cv.CvCritical = "YES ";
    for (auto& mv : tuning.Mv) mv.MvCritical = "YES ";
    if (n.dv > 0) {
      for (auto& dv : tuning.Dv) dv.DvCritical = "YES ";
    }
  } else {
    name = items.Text();
  }
  if (!CheckControllerName(files.dialogs, files.name, name, files.PathOf(".tv3"))) {
    return ReadResult::NameMismatch;
  }
  std::string& date = oldest ? stamp.FileDate : tuning.LastTuningDate;
  std::string& time = oldest ? stamp.FileTime : tuning.LastTuningTime;
  date = items.Text();
  time = items.Text();
  // Items are read across line ends: a file whose lines do not each hold their items, in range,
  // would be taken shifted. It is refused before anything of it is taken, and an older layout is
  // not rewritten.
  if (const auto refusal = TuningLinesRefusal(files.PathOf(".tv3"), lines, layout, tags)) {
    ui::MsgBox(files.dialogs, *refusal, ui::Buttons::OK, ui::Icon::Exclamation, WorkbenchTitle);
    return ReadResult::Failed;
  }

  for (int p = 1; p <= TrajectoryPoints && !items.AtEnd(); ++p) {
    const int storedTime = items.Int16();
    if (oldest) tuning.TrajectoryTime[p] = storedTime;
    tuning.TrajectoryPenalty[p] = items.Real();
  }
  if (oldest &&
      (tuning.TrajectoryTime[15] > modelHorizon || tuning.TrajectoryTime[14] > modelHorizon)) {
    tuning.TrajectoryTime = DefaultTrajectoryTimes(modelHorizon);
  }

  ReadBody(items, tags, layout, tuning);
  if (layout == TuningLayout::Current) return ReadResult::Read;
  ApplyFallbackFixUps(tags, layout, tuning);
  WriteTuningFile(files, tags, tuning, stamp);
  return ReadResult::Read;
}

void WriteTuningFile(const ControllerFiles& files, const TagTable& tags, TuningData& tuning,
                     FileStamp& stamp) {
  const Counts n = CountsOf(tags);
  std::vector<std::string> lines{textio::QuotedText(TuningVersion)};
  for (auto& line : NewHeader(files, stamp)) lines.push_back(std::move(line));
  for (int p = 1; p <= TrajectoryPoints; ++p) {
    lines.push_back(textio::ListLineBuilder()
                        .Integer(tuning.TrajectoryTime[p])
                        .Real(tuning.TrajectoryPenalty[p])
                        .Str());
  }
  for (int i = 1; i <= n.cv; ++i) {
    CvTuning& cv = tuning.Cv[i];
    cv.CvResetFlag = 0;
    lines.push_back(textio::ApostropheText(tags.OutputNames[i], TagNameWidth) + "," +
                    textio::ApostropheText(cv.CvCritical, StateWordWidth) + "," +
                    textio::ColumnInteger(cv.CvResetFlag));
    textio::ListLineBuilder values;
    for (float value :
         {cv.CvValidHigh, cv.CvValidLow, cv.CvTargetHighHigh, cv.CvTargetLowLow, cv.CvTargetHigh,
          cv.CvTargetLow, cv.CvPenaltyHighHigh, cv.CvPenaltyLowLow, cv.CvPenaltyHigh,
          cv.CvPenaltyLow, cv.CvPenaltyRamp, cv.CvMaxDevHigh, cv.CvMaxDevLow}) {
      values.Real(value);
    }
    lines.push_back(values.Str());
  }
  for (int j = 1; j <= n.mv; ++j) {
    const MvTuning& mv = tuning.Mv[j];
    lines.push_back(textio::ApostropheText(tags.InputNames[j], TagNameWidth) + "," +
                    textio::ApostropheText(mv.MvCritical, StateWordWidth) + "," +
                    textio::ApostropheText(mv.MvRestPoint, StateWordWidth));
    textio::ListLineBuilder values;
    for (float value : {mv.MvValidHigh, mv.MvValidLow, mv.MvLimitHigh, mv.MvLimitLow, mv.MvMoveSize,
                        mv.MvMovePenalty, mv.MvMoveCost, mv.MvRestValue}) {
      values.Real(value);
    }
    lines.push_back(values.Integer(mv.MvAction).Str());
  }
  for (int k = 1; k <= n.dv; ++k) {
    const DvTuning& dv = tuning.Dv[k];
    const int input = std::min(n.mv + k, MaxInputs);
    lines.push_back(textio::ApostropheText(tags.InputNames[input], TagNameWidth) + "," +
                    textio::ApostropheText(dv.DvCritical, StateWordWidth));
    lines.push_back(textio::ListLineBuilder().Real(dv.DvValidHigh).Real(dv.DvValidLow).Str());
  }
  lines.push_back(textio::ApostropheText(SolutionPassLabel, TagNameWidth) + "," +
                  textio::ColumnInteger(tuning.SolutionPass));
  lines.push_back(textio::ApostropheText(MoveSupTypeLabel, TagNameWidth) + "," +
                  textio::ColumnInteger(tuning.MoveSuppressionType));
  ReplaceLines(files.PathOf(".tv3"), lines);
}

}  // namespace torve::common
