#include "torve/online/ProcessDataFile.h"

#include <algorithm>
#include <cstdio>

#include "ControllerFileHelpers.h"
#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/WholeNumber.h"

namespace torve::online {
namespace {

using common::MaxCV;
using common::MaxDV;
using common::MaxMV;
using common::StateWordWidth;
using common::TagNameWidth;

constexpr const char* BlankState = "    ";
// Only the first 78 characters of a name line count.
constexpr std::size_t NameLineWidth = 78;
// Reads of a changed file are tried this many times in all.
constexpr int ReadAttempts = 6;

enum class Outcome { Done, Failed, Stopped, Refused };

void ClearTables(common::ProcessData& data) {
  for (int i = 1; i <= MaxCV; ++i) data.Cv[i] = {0, {}, BlankState, BlankState};
  for (int j = 1; j <= MaxMV; ++j) {
    data.Mv[j] = {0, 0, 0, BlankState, BlankState, BlankState};
  }
  for (int k = 1; k <= MaxDV; ++k) data.Dv[k] = {0, 0, {}, BlankState, BlankState};
}

std::string StateOr(const std::string& line, std::size_t first, const char* blank) {
  const std::string field = common::Columns(line, first, first + StateWordWidth - 1);
  return common::TrimRight(field).empty() ? blank : field;
}

// The anti-windup code of value 2: rounded to the nearest integer, halves to even.
int RoundedCode(float value) {
  const float limited = std::clamp(value, -32768.0f, 32767.0f);
  return static_cast<int>(textio::RoundedWithin(limited, INT16_MIN, INT16_MAX).value_or(0));
}

Outcome ReadLines(OnlineState& state, ControllerContext& context,
                  const std::vector<std::string>& lines) {
  textio::ListReader reader(lines);
  const auto name = reader.NextItem();
  const auto date = reader.NextItem();
  const auto time = reader.NextItem();
  if (!name || !date || !time) return Outcome::Failed;
  if (!CheckControllerName(state, *name, context.Name)) return Outcome::Refused;
  context.FileDate = common::FixedWidth(*date, 10);
  context.FileTime = common::FixedWidth(*time, 8);
  for (int k = 0; k < 5; ++k) {
    if (!reader.NextInt16()) return Outcome::Failed;
  }
  const common::TagTable& tags = context.Tags;
  common::ProcessData& data = context.Process;
  while (!reader.AtEnd()) {
    std::string line = reader.NextLine().value_or("");
    if (line.size() > NameLineWidth) line.resize(NameLineWidth);
    if (reader.AtEnd()) break;  // a name line without its values changes nothing
    float values[4];
    for (float& value : values) {
      const auto read = reader.NextFloat();
      if (!read) return Outcome::Failed;
      value = *read;
    }
    const std::string field = common::Columns(line, 2, 17);
    const std::string quality = StateOr(line, 21, "BAD ");
    const std::string status = StateOr(line, 28, "OFF ");
    if (const int i =
            common::FindName(tags.OutputNames, 0, std::clamp(tags.NumCV, 0, MaxCV), field)) {
      data.Cv[i].CvProcessValue = values[0];
      data.Cv[i].CvQuality = quality;
      data.Cv[i].CvStatus = status;
    }
    if (const int j =
            common::FindName(tags.InputNames, 0, std::clamp(tags.NumMV, 0, MaxMV), field)) {
      common::MvProcess& mv = data.Mv[j];
      mv.MvSetpointInitial = values[0];
      mv.MvAntiWindup = RoundedCode(values[1]);
      if (mv.MvAntiWindup < -1 || mv.MvAntiWindup > 1) {
        Report(state, AntiWindupPrefix + field + AntiWindupSuffix, ui::Icon::Stop);
        return Outcome::Stopped;
      }
      mv.MvQuality = quality;
      mv.MvStatus = status;
      mv.MvMode = StateOr(line, 35, "MAN ");
    }
    const int numMV = std::clamp(tags.NumMV, 0, MaxMV);
    if (const int k =
            common::FindName(tags.InputNames, numMV, std::clamp(tags.NumDV, 0, MaxDV), field)) {
      data.Dv[k].DvProcessValue = values[0];
      data.Dv[k].DvQuality = quality;
      data.Dv[k].DvStatus = status;
    }
  }
  return Outcome::Done;
}

std::string NameLine(const std::string& name, std::initializer_list<std::string> states) {
  std::string line = textio::ApostropheText(name, TagNameWidth);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  for (const std::string& word : states) line += "," + textio::ApostropheText(word, StateWordWidth);
#pragma GCC diagnostic pop
  return line;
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

std::string ServiceFactorMode(const OnlineState& state, int entry, const std::string& mode) {
  return entry != state.QueueIndex || state.MovesDue[entry] ? "OFF" : mode;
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
  // A file of another controller leaves the tables as they were before any clearing, and is not
  // written over until a file of this controller is read.
  const common::ProcessData before = context.Process;
  for (int failures = 0;;) {
    if (!context.Gates.Process) ClearTables(context.Process);
    const auto path = context.PathOf(".tv4");
    if (!fs::FileExists(path)) return;
    const FileVersionSlot version = VersionOf(path);
    if (!version || version == context.Gates.Process) return;
    context.Gates.Process = version;
    const auto lines = OpenForInput(state, path);
    if (!lines) return;
    const Outcome outcome = ReadLines(state, context, *lines);
    if (outcome == Outcome::Refused) context.Process = before;
    if (outcome != Outcome::Failed) {
      NoteForeignFile(state, context, ".tv4", context.ProcessForeign, outcome == Outcome::Refused);
      return;
    }
    ++failures;
    WaitSeconds(1.0f);
    if (failures >= ReadAttempts) {
      NoteFileEof(state, path);
      return;
    }
  }
}

void UpdateServiceFactor(OnlineState& state, const ControllerContext& context) {
  const int entry = context.Entry;
  if (entry < 1 || entry > MaxQueueEntries) return;
  state.ServiceFactor[entry] =
      ServiceFactorOf(context.Process, context.Tags.NumMV,
                      ServiceFactorMode(state, entry, state.ControllerMode[entry]));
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
    if (tags.Tags[numMV + i].TagAnalyzerFlag == 'X' &&
        !common::TrimRight(state.CvLabYearTag[i]).empty()) {
      bias = state.LabBias[i];
      time = LabTimeText(state.LabSampleTime[i]);
    }
    const common::CvProcess& cv = data.Cv[i];
    lines.push_back(NameLine(tags.OutputNames[i], {cv.CvQuality, cv.CvStatus}));
    lines.push_back(textio::ListLineBuilder().Real(cv.CvProcessValue).Real(bias).Str() + "," +
                    time + ",0");
  }
  for (int j = 1; j <= numMV; ++j) {
    const common::MvProcess& mv = data.Mv[j];
    lines.push_back(NameLine(tags.InputNames[j], {mv.MvQuality, mv.MvStatus, mv.MvMode}));
    lines.push_back(textio::ListLineBuilder()
                        .Real(mv.MvSetpointInitial)
                        .Integer(mv.MvAntiWindup)
                        .Integer(0)
                        .Integer(0)
                        .Str());
  }
  for (int k = 1; k <= std::clamp(tags.NumDV, 0, MaxDV); ++k) {
    const common::DvProcess& dv = data.Dv[k];
    lines.push_back(NameLine(tags.InputNames[numMV + k], {dv.DvQuality, dv.DvStatus}));
    lines.push_back(
        textio::ListLineBuilder().Real(dv.DvProcessValue).Integer(0).Integer(0).Integer(0).Str());
  }
  OpenForOutput(state, context.PathOf(".tv4"), lines);
}

}  // namespace torve::online
