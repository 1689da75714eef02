#include "torve/common/ProcessDataFile.h"

#include <algorithm>
#include <array>

#include "ItemReading.h"
#include "torve/common/ControllerName.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/ListLine.h"

namespace torve::common {
namespace {

// The state words of a name line, with what a blank word stands for.
constexpr std::size_t StateColumns[] = {21, 28, 35};
constexpr const char* BlankStates[] = {"BAD ", "ON  ", "MAN "};

std::string NameLine(const std::string& name, std::initializer_list<std::string> states) {
  std::string line = textio::ApostropheText(name, TagNameWidth);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  for (const auto& state : states) line += "," + textio::ApostropheText(state, StateWordWidth);
#pragma GCC diagnostic pop
  return line;
}

}  // namespace

ReadResult ReadProcessDataFile(const ControllerFiles& files, const TagTable& tags,
                               ProcessData& data) {
  data.Cv.fill(CvProcess{});
  data.Mv.fill(MvProcess{});
  data.Dv.fill(DvProcess{});
  data.SimRunCount = 1;
  data.SimRequested = 1;
  data.OptimizerCode = 2;
  const auto path = files.PathOf(".tv4");
  const bool existed = fs::FileExists(path);
  ItemReader items(ReadOrCreateLines(path));
  if (!existed) return ReadResult::Read;

  if (!items.AtEnd()) {
    if (!CheckControllerName(files.dialogs, files.name, items.Text(), path)) {
      return ReadResult::NameMismatch;
    }
    data.LastSimulationDate = items.Text();
    data.LastSimulationTime = items.Text();
    data.SimRunCount = items.Int16();
    data.SimRequested = items.Int16();
    items.Int16();
    items.Int16();
    data.OptimizerCode = items.Int16();
  }
  const bool fromOnline = data.SimRunCount == 0 && data.SimRequested == -1;
  const int numMV = std::clamp(tags.NumMV, 0, MaxMV);
  const int numCV = std::clamp(tags.NumCV, 0, MaxCV);
  const int numDV = std::clamp(tags.NumDV, 0, MaxDV);

  while (!items.AtEnd()) {
    const std::string line = items.Line();
    const std::string name = Columns(line, 2, 17);
    std::array<std::string, 3> states;
    for (int s = 0; s < 3; ++s) {
      states[s] = Columns(line, StateColumns[s], StateColumns[s] + 3);
      if (TrimRight(states[s]).empty()) states[s] = BlankStates[s];
    }
    if (items.AtEnd()) break;
    std::array<float, 5> value{};
    for (int v = 1; v <= 4; ++v) value[v] = items.Real();

    if (const int i = FindName(tags.OutputNames, 0, numCV, name); i != 0) {
      CvProcess& cv = data.Cv[i];
      cv.CvProcessValue = value[1];
      cv.CvNoise[1] = value[2];
      cv.CvNoise[2] = value[3];
      cv.CvQuality = states[0];
      cv.CvStatus = states[1];
    }
    if (const int j = FindName(tags.InputNames, 0, numMV, name); j != 0) {
      MvProcess& mv = data.Mv[j];
      mv.MvSetpointInitial = value[1];
      const auto code = AntiWindupCode(value[2]);
      if (!code) {
        ui::MsgBox(files.dialogs, AntiWindupPrefix + name + AntiWindupSuffix, ui::Buttons::OK,
                   ui::Icon::Exclamation, WorkbenchTitle);
      }
      mv.MvAntiWindup = code.value_or(0);
      mv.MvSetpointPrevious = fromOnline ? mv.MvSetpointInitial : value[4];
      mv.MvQuality = states[0];
      mv.MvStatus = states[1];
      mv.MvMode = states[2];
    }
    if (const int k = FindName(tags.InputNames, numMV, numDV, name); k != 0) {
      DvProcess& dv = data.Dv[k];
      dv.DvProcessValue = value[1];
      dv.DvNoise[1] = value[2];
      dv.DvNoise[2] = value[3];
      dv.DvInitialValue = fromOnline ? dv.DvProcessValue : value[4];
      dv.DvQuality = states[0];
      dv.DvStatus = states[1];
    }
  }
  return ReadResult::Read;
}

void WriteProcessDataFile(const ControllerFiles& files, const TagTable& tags,
                          const ProcessData& data, FileStamp& stamp) {
  const int numMV = std::clamp(tags.NumMV, 0, MaxMV);
  const int numCV = std::clamp(tags.NumCV, 0, MaxCV);
  const int numDV = std::clamp(tags.NumDV, 0, MaxDV);
  std::vector<std::string> lines = NewHeader(files, stamp);
  lines.push_back(textio::ListLineBuilder()
                      .Integer(data.SimRunCount)
                      .Integer(data.SimRequested)
                      .Integer(3)
                      .Integer(0)
                      .Integer(data.OptimizerCode)
                      .Str());
  for (int i = 1; i <= numCV; ++i) {
    const CvProcess& cv = data.Cv[i];
    lines.push_back(NameLine(tags.OutputNames[i], {cv.CvQuality, cv.CvStatus}));
    lines.push_back(textio::ListLineBuilder()
                        .Real(cv.CvProcessValue)
                        .Real(cv.CvNoise[1])
                        .Real(cv.CvNoise[2])
                        .Real(cv.CvProcessValue)
                        .Str());
  }
  for (int j = 1; j <= numMV; ++j) {
    const MvProcess& mv = data.Mv[j];
    lines.push_back(NameLine(tags.InputNames[j], {mv.MvQuality, mv.MvStatus, mv.MvMode}));
    lines.push_back(textio::ListLineBuilder()
                        .Real(mv.MvSetpointInitial)
                        .Integer(mv.MvAntiWindup)
                        .Integer(0)
                        .Real(mv.MvSetpointPrevious)
                        .Str());
  }
  for (int k = 1; k <= numDV; ++k) {
    const DvProcess& dv = data.Dv[k];
    lines.push_back(
        NameLine(tags.InputNames[std::min(numMV + k, MaxInputs)], {dv.DvQuality, dv.DvStatus}));
    lines.push_back(textio::ListLineBuilder()
                        .Real(dv.DvProcessValue)
                        .Real(dv.DvNoise[1])
                        .Real(dv.DvNoise[2])
                        .Real(dv.DvInitialValue)
                        .Str());
  }
  ReplaceLines(files.PathOf(".tv4"), lines);
}

}  // namespace torve::common
