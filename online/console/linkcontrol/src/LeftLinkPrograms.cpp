// Link programs that still serve the controller when a new one is to start: one that an online
// program killed part-way never stopped, or one the watchdog lost. The program a start here made
// is known by its record (its id, start time and process group) and is ended with everything it
// started: its whole group, while that same process still runs. A program the online program did
// not start is known by what it runs: only a process that runs the link program file of this
// controller's folder (itself, or as a script through its interpreter), with this controller's
// name as its one argument, in this folder, is ended: never another program, nor a copy serving
// another controller or folder.

#include <functional>
#include <vector>

#include "LinkProgramFile.h"
#include "LinkProgramRecord.h"
#include "torve/common/Helpers.h"
#include "torve/console/linkcontrol/ProcessLinkControl.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"

namespace torve::console::linkcontrol {
namespace {

constexpr float PollSeconds = 0.25f;
constexpr int PollsBeforeForce = 20;  // 5 s for a program to end when asked
constexpr int PollsAfterForce = 4;

using Processes = std::vector<sys::ProcessEntry>;

// Asks what `left` lists to end (`end` with force false), ends by force what has not gone within
// 5 s, and waits a second more; the waits let events run.
void EndWithin(const std::function<Processes()>& left,
               const std::function<void(const Processes&, bool force)>& end) {
  Processes serving = left();
  for (int poll = 0; !serving.empty() && poll <= PollsBeforeForce + PollsAfterForce; ++poll) {
    if (poll == 0 || poll == PollsBeforeForce) end(serving, poll == PollsBeforeForce);
    common::WaitSeconds(forms::Env().Clock(), PollSeconds);
    serving = left();
  }
}

}  // namespace

bool ProcessLinkControl::ServesController(const sys::ProcessEntry& process,
                                          const std::filesystem::path& file) const {
  const auto arguments = sys::ProgramFileArguments(process, file);
  return arguments && *arguments == std::vector<std::string>{Name()} &&
         sys::SamePlace(process.folder, ControllerFolder());
}

std::filesystem::path ProcessLinkControl::RecordPath() const {
  return LinkProgramRecordPath(ControllerFolder(), Name());
}

void ProcessLinkControl::EndLeftLinkPrograms(const std::filesystem::path& file) {
  EndRecordedLinkProgram();
  EndWithin(
      [&] {
        Processes serving;
        for (const sys::ProcessEntry& process : processes_.List().processes) {
          if (ServesController(process, file)) serving.push_back(process);
        }
        return serving;
      },
      [&](const Processes& serving, bool force) {
        for (const sys::ProcessEntry& process : serving) (void)processes_.End(process, force);
      });
}

void ProcessLinkControl::EndRecordedLinkProgram() {
  const std::filesystem::path path = RecordPath();
  const std::optional<LinkProgramRecord> record = ReadLinkProgramRecord(path);
  if (!record) return;
  sys::ProcessListing listing = processes_.List();
  // Only while the recorded process itself still runs is its group known to be the one started
  // here; what runs in it then goes with it.
  if (RecordedProcess(listing, *record) != nullptr) {
    EndWithin(
        [&] {
          listing = processes_.List();
          Processes members;
          for (const sys::ProcessEntry& process : listing.processes) {
            if (process.group == record->group && !process.arguments.empty()) {
              members.push_back(process);
            }
          }
          return members;
        },
        [&](const Processes& members, bool force) {
          if (const sys::ProcessEntry* leader = RecordedProcess(listing, *record)) {
            (void)processes_.EndGroup(*leader, force);
            return;
          }
          // The recorded process has gone before the rest of its group: each one left is ended
          // as it is listed.
          for (const sys::ProcessEntry& process : members) (void)processes_.End(process, force);
        });
  }
  (void)fs::DeleteFile(path);
}

void ProcessLinkControl::RecordLinkProgram(std::optional<long> pid) {
  const std::filesystem::path path = RecordPath();
  if (pid) {
    for (const sys::ProcessEntry& process : processes_.List().processes) {
      if (process.pid != *pid) continue;
      if (const std::optional<LinkProgramRecord> record = RecordOf(process)) {
        (void)WriteLinkProgramRecord(path, *record);
        return;
      }
    }
  }
  (void)fs::DeleteFile(path);
}

}  // namespace torve::console::linkcontrol
