#include "torve/common/ProcessDataFile.h"

#include <algorithm>
#include <variant>

#include "torve/common/ControllerName.h"
#include "torve/common/Messages.h"
#include "torve/common/ProcessDataLines.h"
#include "torve/textio/ListLine.h"

namespace torve::common {
namespace {

// The tables of what the file holds; a variable without a record keeps its defaults.
ProcessData Taken(const ProcessDataFileItems& items, const ProcessData& before) {
  ProcessData data;
  data.LastSimulationDate = before.LastSimulationDate;
  data.LastSimulationTime = before.LastSimulationTime;
  if (items.empty) return data;
  data.LastSimulationDate = items.date;
  data.LastSimulationTime = items.time;
  data.SimRunCount = items.runLine[0];
  data.SimRequested = items.runLine[1];
  data.OptimizerCode = items.runLine[4];
  // A file the online program wrote holds no previous values: the present ones stand for them.
  const bool fromOnline = data.SimRunCount == 0 && data.SimRequested == -1;
  for (int i = 1; i <= MaxCV; ++i) {
    if (!items.Cv[i]) continue;
    const CvProcessRecord& r = *items.Cv[i];
    CvProcess& cv = data.Cv[i];
    cv.CvProcessValue = r.value;
    cv.CvNoise[1] = static_cast<float>(r.second);
    cv.CvNoise[2] = static_cast<float>(r.third);
    cv.CvQuality = r.quality;
    cv.CvStatus = r.status;
  }
  for (int j = 1; j <= MaxMV; ++j) {
    if (!items.Mv[j]) continue;
    const MvProcessRecord& r = *items.Mv[j];
    MvProcess& mv = data.Mv[j];
    mv.MvSetpointInitial = r.setpoint;
    mv.MvAntiWindup = r.antiWindup;
    mv.MvSetpointPrevious = fromOnline ? r.setpoint : r.previous;
    mv.MvQuality = r.quality;
    mv.MvStatus = r.status;
    mv.MvMode = r.mode;
  }
  for (int k = 1; k <= MaxDV; ++k) {
    if (!items.Dv[k]) continue;
    const DvProcessRecord& r = *items.Dv[k];
    DvProcess& dv = data.Dv[k];
    dv.DvProcessValue = r.values[0];
    dv.DvNoise[1] = r.values[1];
    dv.DvNoise[2] = r.values[2];
    dv.DvInitialValue = fromOnline ? r.values[0] : r.values[3];
    dv.DvQuality = r.quality;
    dv.DvStatus = r.status;
  }
  return data;
}

}  // namespace

ReadResult ReadProcessDataFile(const ControllerFiles& files, const TagTable& tags,
                               ProcessData& data, BlockOrder order) {
  const auto path = files.PathOf(".tv4");
  const std::vector<std::string> lines = ReadOrCreateLines(path);
  if (!lines.empty() &&
      !CheckControllerName(files.dialogs, files.name, ProcessDataFileControllerName(lines), path)) {
    return ReadResult::NameMismatch;
  }
  const auto read = ReadProcessDataLines(path, lines, tags, order);
  if (const auto* refusal = std::get_if<LineRefusal>(&read)) {
    ui::MsgBox(files.dialogs, refusal->Text(), ui::Buttons::OK, ui::Icon::Exclamation,
               WorkbenchTitle);
    return ReadResult::Failed;
  }
  data = Taken(std::get<ProcessDataFileItems>(read), data);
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
    lines.push_back(ProcessDataNameLine(tags.OutputNames[i], {cv.CvQuality, cv.CvStatus}));
    lines.push_back(textio::ListLineBuilder()
                        .ExactReal(cv.CvProcessValue)
                        .ExactReal(cv.CvNoise[1])
                        .ExactReal(cv.CvNoise[2])
                        .ExactReal(cv.CvProcessValue)
                        .Str());
  }
  for (int j = 1; j <= numMV; ++j) {
    const MvProcess& mv = data.Mv[j];
    lines.push_back(
        ProcessDataNameLine(tags.InputNames[j], {mv.MvQuality, mv.MvStatus, mv.MvMode}));
    lines.push_back(textio::ListLineBuilder()
                        .ExactReal(mv.MvSetpointInitial)
                        .Integer(mv.MvAntiWindup)
                        .Integer(0)
                        .ExactReal(mv.MvSetpointPrevious)
                        .Str());
  }
  for (int k = 1; k <= numDV; ++k) {
    const DvProcess& dv = data.Dv[k];
    lines.push_back(ProcessDataNameLine(tags.InputNames[std::min(numMV + k, MaxInputs)],
                                        {dv.DvQuality, dv.DvStatus}));
    lines.push_back(textio::ListLineBuilder()
                        .ExactReal(dv.DvProcessValue)
                        .ExactReal(dv.DvNoise[1])
                        .ExactReal(dv.DvNoise[2])
                        .ExactReal(dv.DvInitialValue)
                        .Str());
  }
  ReplaceLines(files.PathOf(".tv4"), lines);
}

}  // namespace torve::common
