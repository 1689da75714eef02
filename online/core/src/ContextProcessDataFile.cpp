#include "torve/online/ContextProcessDataFile.h"

#include <algorithm>
#include <cstdio>
#include <variant>

#include "ControllerFileHelpers.h"
#include "torve/common/ProcessDataLines.h"
#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/ListLine.h"

namespace torve::online {
namespace {

using common::MaxCV;
using common::MaxDV;
using common::MaxMV;

constexpr const char* BlankState = "    ";
// Reads of a changed file are tried this many times in all.
constexpr int ReadAttempts = 6;

void ClearTables(common::ProcessData& data) {
  for (int i = 1; i <= MaxCV; ++i) data.Cv[i] = {0, {}, BlankState, BlankState};
  for (int j = 1; j <= MaxMV; ++j) {
    data.Mv[j] = {0, 0, 0, BlankState, BlankState, BlankState};
  }
  for (int k = 1; k <= MaxDV; ++k) data.Dv[k] = {0, 0, {}, BlankState, BlankState};
}

// Takes the present values and states of what the file holds. The other items of the values lines
// are the workbench's and the library's.
void Take(ControllerContext& context, const common::ProcessDataFileItems& items) {
  if (items.empty) return;
  context.FileDate = common::FixedWidth(items.date, 10);
  context.FileTime = common::FixedWidth(items.time, 8);
  common::ProcessData& data = context.Process;
  for (int i = 1; i <= MaxCV; ++i) {
    if (!items.Cv[i]) continue;
    const common::CvProcessRecord& r = *items.Cv[i];
    data.Cv[i].CvProcessValue = r.value;
    data.Cv[i].CvQuality = r.quality;
    data.Cv[i].CvStatus = r.status;
  }
  for (int j = 1; j <= MaxMV; ++j) {
    if (!items.Mv[j]) continue;
    const common::MvProcessRecord& r = *items.Mv[j];
    common::MvProcess& mv = data.Mv[j];
    mv.MvSetpointInitial = r.setpoint;
    mv.MvAntiWindup = r.antiWindup;
    mv.MvQuality = r.quality;
    mv.MvStatus = r.status;
    mv.MvMode = r.mode;
  }
  for (int k = 1; k <= MaxDV; ++k) {
    if (!items.Dv[k]) continue;
    const common::DvProcessRecord& r = *items.Dv[k];
    data.Dv[k].DvProcessValue = r.values[0];
    data.Dv[k].DvQuality = r.quality;
    data.Dv[k].DvStatus = r.status;
  }
}

}  // namespace

std::string LabTimeText(const std::optional<std::chrono::system_clock::time_point>& sample) {
  if (!sample) return "000000.0000";
  const textio::DateTimeFields t = textio::LocalFields(*sample);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d.%02d%02d", t.year - 2000, t.month, t.day, t.hour,
                t.minute);
  return text;
}

float ServiceFactorOf(const common::ProcessData& process, int numMV, const std::string& mode) {
  const int n = std::clamp(numMV, 0, MaxMV);
  int good = 0;
  int bad = 0;
  for (int j = 1; j <= n; ++j) {
    const common::MvProcess& mv = process.Mv[j];
    if (mv.MvMode == "COMP" && mv.MvQuality == "GOOD") ++good;
    if (mv.MvQuality == "BAD ") ++bad;
  }
  float factor = 0.0f;
  if (bad < n) factor = std::min(static_cast<float>(good) / static_cast<float>(n - bad), 1.0f);
  factor *= 100.0f;
  if (mode.find("OFF") != std::string::npos || mode.find("PREDICT") != std::string::npos) {
    factor = 0.0f;
  }
  return factor;
}

void ReadProcessDataFile(OnlineState& state, ControllerContext& context) {
  if (state.Ended || context.Folder.empty()) return;
  // A file that is not taken leaves the tables as they were before any clearing.
  const common::ProcessData before = context.Process;
  if (!context.Gates.Process) ClearTables(context.Process);
  const auto path = context.PathOf(".tv4");
  if (!fs::FileExists(path)) return;
  for (int failures = 0;;) {
    // The version is recorded only with the outcome of its read: a file that could not be opened,
    // or that changed while it was read, is read again.
    const FileVersionSlot version = VersionOf(path);
    if (!version || version == context.Gates.Process) return;
    const auto lines = OpenForInput(state, path);
    if (!lines) {
      // Not taken (the input note says why): the tables are put back, and the file is not written
      // over until a read takes it.
      context.Process = before;
      context.ProcessForeign = true;
      return;
    }
    if (!lines->empty() &&
        !CheckControllerName(state, common::ProcessDataFileControllerName(*lines), context.Name,
                             path)) {
      context.Gates.Process = version;
      context.Process = before;
      NoteForeignFile(state, context, ".tv4", context.ProcessForeign, true);
      return;
    }
    const auto read =
        common::ReadProcessDataLines(path, *lines, context.Tags, common::BlockOrder::InTableOrder);
    if (const auto* items = std::get_if<common::ProcessDataFileItems>(&read)) {
      context.Gates.Process = version;
      Take(context, *items);
      NoteForeignFile(state, context, ".tv4", context.ProcessForeign, false);
      return;
    }
    // A file caught while it was rewritten is looked at again once it has changed; a file that
    // stays refused is said, the tables kept, and not read again until it changes.
    ++failures;
    WaitSeconds(1.0f);
    if (failures < ReadAttempts && VersionOf(path) != version) continue;
    context.Gates.Process = version;
    context.Process = before;
    if (failures >= ReadAttempts) NoteFileEof(state, path);
    NoteRefusedFile(state, context, ".tv4", context.ProcessForeign,
                    std::get<common::LineRefusal>(read));
    return;
  }
}

RunVerdict JudgeServiceFactor(OnlineState& state, int entry, RunOutcome run,
                              const ControllerContext& context) {
  run.mvFactor =
      ServiceFactorOf(context.Process, context.Tags.NumMV, state.RunSettings.Mode(entry));
  const RunVerdict verdict = Judge(run);
  state.Runs.NoteJudged(entry, verdict);
  return verdict;
}

std::optional<RunVerdict> UpdateServiceFactor(OnlineState& state,
                                              const ControllerContext& context) {
  const int entry = context.Entry;
  if (entry < 1 || entry > MaxQueueEntries) return std::nullopt;
  // Only the displayed controller's moves go to the plant.
  const RunOutcome run = entry == state.Queue.Index()
                             ? state.Runs.Last(entry)
                             : RunOutcome{.heldBack = MovesHeldBack::NotDisplayed};
  return JudgeServiceFactor(state, entry, run, context);
}

void WriteProcessDataFile(OnlineState& state, ControllerContext& context) {
  // The factor is the pass's whatever becomes of the file.
  UpdateServiceFactor(state, context);
  if (state.Ended || context.Folder.empty() || context.ProcessForeign) return;
  const common::TagTable& tags = context.Tags;
  const common::ProcessData& data = context.Process;
  const int numMV = std::clamp(tags.NumMV, 0, MaxMV);
  std::vector<std::string> lines = NewHeader(context);
  lines.push_back("0,-1,3,0,2");
  for (int i = 1; i <= std::clamp(tags.NumCV, 0, MaxCV); ++i) {
    float bias = 0.0f;
    std::string time = LabTimeText(std::nullopt);
    if (common::TagNamed(tags, tags.OutputNames[i]).TagAnalyzerFlag == 'X' &&
        !common::TrimRight(state.CvLabYearTag[i]).empty()) {
      bias = state.LabBiases.Of(i);
      time = LabTimeText(state.LabSampleTime[i]);
    }
    const common::CvProcess& cv = data.Cv[i];
    lines.push_back(common::ProcessDataNameLine(tags.OutputNames[i], {cv.CvQuality, cv.CvStatus}));
    lines.push_back(textio::ListLineBuilder().ExactReal(cv.CvProcessValue).ExactReal(bias).Str() +
                    "," + time + ",0");
  }
  for (int j = 1; j <= numMV; ++j) {
    const common::MvProcess& mv = data.Mv[j];
    lines.push_back(
        common::ProcessDataNameLine(tags.InputNames[j], {mv.MvQuality, mv.MvStatus, mv.MvMode}));
    lines.push_back(textio::ListLineBuilder()
                        .ExactReal(mv.MvSetpointInitial)
                        .Integer(mv.MvAntiWindup)
                        .Integer(0)
                        .Integer(0)
                        .Str());
  }
  for (int k = 1; k <= std::clamp(tags.NumDV, 0, MaxDV); ++k) {
    const common::DvProcess& dv = data.Dv[k];
    lines.push_back(
        common::ProcessDataNameLine(tags.InputNames[numMV + k], {dv.DvQuality, dv.DvStatus}));
    lines.push_back(textio::ListLineBuilder()
                        .ExactReal(dv.DvProcessValue)
                        .Integer(0)
                        .Integer(0)
                        .Integer(0)
                        .Str());
  }
  OpenForOutput(state, context.PathOf(".tv4"), lines);
}

}  // namespace torve::online
