// Link programs that still serve the controller when a new one is to start: one that an online
// program killed part-way never stopped, or one the watchdog lost. The program a start here made
// is known by its record: it is ended with everything it started, each process known by its id
// and start time (RunningFamily). A program the online program did not start is known by what it
// runs: only a process that runs the link program file of this controller's folder (itself, or
// as a script whatever runs it), with this controller's name as its one argument, in this folder,
// is ended with what it started: never another program, nor a copy serving another controller or
// folder.

#include <sys/prctl.h>
#include <sys/wait.h>

#include <functional>
#include <set>
#include <vector>

#include "LinkProgramFile.h"
#include "LinkProgramRecord.h"
#include "torve/common/Helpers.h"
#include "torve/console/linkcontrol/ProcessLinkControl.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/online/FileAccess.h"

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

// The listed processes whose ids are `pids`.
Processes Listed(const sys::ProcessListing& listing, const std::set<pid_t>& pids) {
  Processes listed;
  for (const sys::ProcessEntry& process : listing.processes) {
    if (pids.contains(process.pid)) listed.push_back(process);
  }
  return listed;
}

// The listed processes of what still runs of each of `families` (RunningFamily).
Processes Running(const sys::ProcessListing& listing,
                  const std::vector<LinkProgramFamily>& families) {
  std::set<pid_t> pids;
  for (const LinkProgramFamily& family : families) {
    for (const LinkProgramRecord& record : RunningFamily(listing, family)) pids.insert(record.pid);
  }
  return Listed(listing, pids);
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
        const sys::ProcessListing listing = processes_.List();
        std::set<pid_t> serving;
        for (const sys::ProcessEntry& process : listing.processes) {
          if (ServesController(process, file)) serving.insert(process.pid);
        }
        // With whatever they started, found by their parents.
        return Listed(listing, WithDescendants(listing, std::move(serving)));
      },
      [&](const Processes& serving, bool force) {
        for (const sys::ProcessEntry& process : serving) (void)processes_.End(process, force);
      });
}

void ProcessLinkControl::EndRecordedLinkProgram() {
  // What this run started comes first; the record in the folder tells what a killed run left.
  const std::filesystem::path path = RecordPath();
  const std::optional<LinkProgramFamily> stored = ReadLinkProgramRecord(path);
  const std::vector<LinkProgramFamily> families = {family_, stored.value_or(LinkProgramFamily{})};
  sys::ProcessListing listing;
  EndWithin(
      [&] {
        listing = processes_.List();
        return Running(listing, families);
      },
      [&](const Processes& members, bool force) {
        // The group of a link program that still runs goes with it, also what it started since
        // the listing; then each process of the record that left that group.
        std::set<pid_t> groups;
        for (const LinkProgramFamily& family : families) {
          if (family.empty()) continue;
          if (const sys::ProcessEntry* program = RecordedProcess(listing, family.front())) {
            if (processes_.EndGroup(*program, force)) groups.insert(program->group);
          }
        }
        for (const sys::ProcessEntry& process : members) {
          if (!groups.contains(process.group)) (void)processes_.End(process, force);
        }
      });
  family_.clear();
  if (stored) KeepRecord(fs::DeleteFile(path));
}

void ProcessLinkControl::RecordLinkProgram(std::optional<long> pid) {
  family_.clear();
  if (pid) {
    for (const sys::ProcessEntry& process : processes_.List().processes) {
      if (process.pid != *pid) continue;
      if (const std::optional<LinkProgramRecord> record = RecordOf(process)) family_ = {*record};
    }
  }
  if (family_.empty()) {
    if (fs::FileExists(RecordPath())) KeepRecord(fs::DeleteFile(RecordPath()));
    return;
  }
  KeepRecord(WriteLinkProgramRecord(RecordPath(), family_));
}

void ProcessLinkControl::KeepRecord(const fs::Status& outcome) {
  online::NoteWriteOutcome(state_, RecordPath(), outcome);
}

}  // namespace torve::console::linkcontrol
