// The watchdog of a separate link program, the debug list and the Link Debug frame.

#include <algorithm>
#include <cmath>
#include <system_error>
#include <type_traits>

#include "LinkProgramFile.h"
#include "torve/common/Helpers.h"
#include "torve/common/Text.h"
#include "torve/console/linkcontrol/ProcessLinkControl.h"
#include "torve/forms/Services.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/Report.h"
#include "torve/online/ServiceNotes.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"

namespace torve::console::linkcontrol {
namespace {

constexpr int RestartAtMiss = 3;
// The platform id under which the process list is taken.
constexpr long ListingPlatformId = 2;

// An OPC value as plain text: nothing for an item never read, the number, the text, or the
// fault.
std::string ValueText(const processlink::OpcValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, std::int16_t>) {
          return std::to_string(v);
        } else if constexpr (std::is_same_v<T, processlink::OpcFault>) {
          return v == processlink::OpcFault::Bad ? "Bad" : "Uncertain";
        } else {
          if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Inf" : "-Inf");
          if constexpr (std::is_same_v<T, float>) return textio::StateReal(v);
          return textio::StateDouble(v);
        }
      },
      value);
}

// "Last Read: " and "Last Write: " show the short date and the long time joined by ".", and say
// so while nothing has been read or written.
std::string DebugTime(ui::WallTime when) {
  if (when == ui::WallTime{}) return "none yet";
  std::string text = online::GeneralDate(when);
  std::replace(text.begin(), text.end(), ' ', '.');
  return text;
}

// A bar of `found` items out of `total` (100 when there are none); the value stays within the
// bar when the tag list shrank below the count found at the start.
void ShowCount(forms::ProgressBar& bar, forms::Label& label, int found, int total) {
  const int maximum = total < 1 ? 100 : total;
  bar.SetRange(0, maximum);
  bar.SetValue(std::clamp(found, 0, maximum));
  label.SetCaption(textio::FormatNumber(found, "####0") + "/" +
                   textio::FormatNumber(total, "####0"));
}

}  // namespace

// The family of the link program answers, from a new process list; a link program name that is
// not a plain file name has nothing running.
bool ProcessLinkControl::LinkProgramRuns(OnlineMainWindow& w) {
  if (state_.StartUp().PlatformId != ListingPlatformId) return false;
  FillProcessListNT(w.DestListBox);
  const std::optional<LinkController> controller = Controller();
  return controller && family_.Runs(*controller, lastListing_, state_.LinkControl.ProcessId());
}

void ProcessLinkControl::Check_Link(OnlineMainWindow& w) {
  w.lblDebug.SetCaption("Check_Link");
  family_.CollectEnded();
  // The family is looked at, and recorded, at every pass while the link is on, whether or not a
  // missed program is restarted, so that the output writing knows whether its file reaches anyone.
  linkProgramRunning_ = LinkIsOn() && LinkProgramRuns(w);
  link_.LinkProgramMissing = LinkIsOn() && !linkProgramRunning_;
  if (link_.Config.LinkAutoRestart && link_.LinkProgramMissing &&
      ++LinkMissCount >= RestartAtMiss) {
    if (const std::optional<long> pid = LaunchLinkProgram()) {
      state_.LinkControl.NoteProcess(static_cast<int>(*pid));
    }
    LinkMissCount = 0;
    common::WaitSeconds(forms::Env().Clock(), 1.0f);
    // A start that returned an id proves nothing (the program may have ended at once): only a look
    // after it that finds the family running clears the miss.
    linkProgramRunning_ = LinkProgramRuns(w);
    link_.LinkProgramMissing = !linkProgramRunning_;
  }
  w.lblDebug.SetCaption("Exit Check_Link");
}

int ProcessLinkControl::FillProcessListNT(forms::ListBox& list) {
  list.Clear();
  list.AddItem(online::GeneralDate(forms::Env().Clock().Now()));
  lastListing_ = processes_.List();
  ProcessIds.assign(1, 0);
  std::string lastProgram;
  int listed = 0;
  for (const sys::ProcessEntry& process : lastListing_.processes) {
    ProcessIds.push_back(process.pid);
    if (process.program.empty()) continue;
    lastProgram = process.program.string();
    list.AddItem(lastProgram);
    ++listed;
  }
  ProcessCount = static_cast<int>(lastListing_.processes.size());
  if (lastListing_.error != 0) {
    list.AddItem(
        "FillProcessListNT Error = " + textio::FormatNumber(lastListing_.error, "######0") +
        " Module Name = " + lastProgram);
    return 0;
  }
  return listed;
}

void ProcessLinkControl::DebugList(OnlineMainWindow& w) {
  w.debugList.Clear();
  w.debugList.AddItem(online::GeneralDate(forms::Env().Clock().Now()));
  w.debugList.AddItem(state_.Diagnostics.OutFileWaitText());
  w.debugList.AddItem(state_.Diagnostics.FileEofText());
  w.debugList.AddItem(w.CycleWaitText);
  for (int i = 1; i <= 20; ++i) {
    w.debugList.AddItem(w.ActivityLog[i].time + " - " + w.ActivityLog[i].activity);
  }
  const auto& config = link_.Config;
  const int request = link_.MvInitRequest[1];
  int mode = -99;
  for (std::size_t i = 1; i < config.InitRequestCodes.size(); ++i) {
    if (config.InitRequestCodes[i] == request) mode = config.InitAckCodes[i];
  }
  w.debugList.AddItem("DCSCompReq - " + textio::FormatNumber(config.InitRequestCodes[1], "###0"));
  w.debugList.AddItem("DCSCompReq2 - " + textio::FormatNumber(request, "###0"));
  w.debugList.AddItem("DCSCompMode - " + textio::FormatNumber(mode, "###0"));
  if (!state_.Scripts.ErrorText().empty()) w.debugList.AddItem(state_.Scripts.ErrorText());
  if (!state_.Diagnostics.CycleErrorText().empty())
    w.debugList.AddItem(state_.Diagnostics.CycleErrorText());
  // What is not served, and why.
  for (const std::string& line : online::BannerNoteLines(state_)) w.debugList.AddItem(line);
  for (const std::string& line : online::ServiceNoteLines(state_)) w.debugList.AddItem(line);
  for (const std::string& line : online::UnlinkedEntryLines(state_)) w.debugList.AddItem(line);
  if (!w.FaultText.empty()) w.debugList.AddItem(w.FaultText);
  w.debugList.SetVisible(true);
  w.lblDebug.SetVisible(true);
}

void ProcessLinkControl::RefreshLinkDebug(OnlineMainWindow& w) {
  if (!w.frameLink.Visible()) return;
  for (forms::ListBox* list : {&w.lstRead, &w.lstWrite, &w.lstR1, &w.lstW1}) list->Clear();
  const int reads = link_.Counts.ReadCount;
  const int writes = link_.Counts.WriteCount;
  const bool notFoundOnly = w.chkTagsNotFound.Value() != 0;
  const auto add = [&](int index, const processlink::OpcValue& value, forms::ListBox& shown,
                       forms::ListBox& sorted) {
    const std::string& tag = link_.LinkTagList[static_cast<std::size_t>(index)];
    if (common::Trim(tag).empty()) return;
    const long handle = link_.OpcItemHandles[static_cast<std::size_t>(index)];
    if (notFoundOnly && handle >= 0) return;
    const std::string line = tag + ", " +
                             textio::FormatNumber(static_cast<long long>(handle), "######0") +
                             ", " + ValueText(value);
    shown.AddItem(line);
    sorted.AddItem(line);
  };
  for (int i = 1; i <= reads; ++i) {
    add(i, link_.OpcReadValues[static_cast<std::size_t>(i)], w.lstRead, w.lstR1);
  }
  for (int i = 1; i <= writes; ++i) {
    add(reads + i, link_.OpcWriteValues[static_cast<std::size_t>(i)], w.lstWrite, w.lstW1);
  }
  if (w.chkAlphabetical.Value() != 0) {
    const auto resort = [](forms::ListBox& shown, const forms::ListBox& sorted) {
      shown.Clear();
      for (int i = 0; i < sorted.ListCount(); ++i) shown.AddItem(sorted.List(i));
    };
    resort(w.lstRead, w.lstR1);
    resort(w.lstWrite, w.lstW1);
  }
  w.lblLastRead.SetCaption("Last Read: " + DebugTime(link_.OpcLastRead));
  w.lblLastWrite.SetCaption("Last Write: " + DebugTime(link_.OpcLastWrite));
  ShowCount(w.ProgressBarRead, w.lblCountRead, ReadItemsFound, reads);
  ShowCount(w.ProgressBarWrite, w.lblCountWrite, WriteItemsFound, writes);
}

}  // namespace torve::console::linkcontrol
