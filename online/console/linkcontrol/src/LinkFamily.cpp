#include "torve/console/linkcontrol/LinkFamily.h"

#include <unistd.h>

#include <algorithm>
#include <set>
#include <vector>

#include "LinkProgramRecord.h"
#include "torve/common/Helpers.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/sys/Subreaper.h"

namespace torve::console::linkcontrol {
namespace {

constexpr float PollSeconds = 0.25f;
constexpr int PollsBeforeForce = 20;  // 5 s for a program to end when asked
constexpr int PollsAfterForce = 4;

using Processes = std::vector<sys::ProcessEntry>;

bool Runs(const sys::ProcessEntry& process) {
  return !process.arguments.empty();
}

// The listed process a record names, while it still runs: the same id, start time and group,
// and not ended (an ended process not yet collected has no arguments).
const sys::ProcessEntry* RecordedProcess(const sys::ProcessListing& listing,
                                         const LinkProgramRecord& record) {
  for (const sys::ProcessEntry& process : listing.processes) {
    if (process.pid == record.pid && RecordOf(process) == record && Runs(process)) {
      return &process;
    }
  }
  return nullptr;
}

// The ids `pids` with those of every running process of `listing` whose parent is one of them,
// at any depth.
std::set<pid_t> WithDescendants(const sys::ProcessListing& listing, std::set<pid_t> pids) {
  for (bool grown = true; grown;) {
    grown = false;
    for (const sys::ProcessEntry& process : listing.processes) {
      if (Runs(process) && pids.contains(process.parent) && pids.insert(process.pid).second) {
        grown = true;
      }
    }
  }
  return pids;
}

// The ids of what runs of `family` in `listing`: each recorded process that still runs (the same
// id and start time); every process in the group of a recorded process while that group is still
// the one it was in, which holds a child the link program left behind when it ended; every
// process carrying `mark`, which a child that left the session keeps; every process this program
// took in that was seen below the link program's own start `start` (sys::TakenInFrom) and carries
// no other controller's mark, or that left this program's session and runs a copy of
// `controller`'s link program (ServesController); and their descendants. A process this program
// took in is never a member by its session alone, nor for what another program it started left:
// a daemon some other program left, what the run sound's player left, or a child of this
// program's own that left the session, serves no controller.
std::set<pid_t> RunningMembers(const sys::ProcessListing& listing, const LinkProgramFamily& family,
                               const LinkController& controller, const std::string& mark,
                               const std::optional<sys::StartedProgram>& start) {
  std::set<pid_t> members;
  for (const LinkProgramRecord& record : family) {
    for (const sys::ProcessEntry& process : listing.processes) {
      if (process.pid == record.pid && process.startTime == record.startTime && Runs(process)) {
        members.insert(process.pid);
      }
    }
  }
  // The system gives no new process the id of a group that still has a process in it, so the
  // group is the same while no process that started later holds its id (one that took the id
  // over once the group had emptied, and may lead a group of that id anew).
  for (const LinkProgramRecord& record : family) {
    if (record.group < 2) continue;
    const bool idTakenOver = std::any_of(
        listing.processes.begin(), listing.processes.end(),
        [&](const auto& p) { return p.pid == record.group && p.startTime > record.startTime; });
    if (idTakenOver) continue;
    for (const sys::ProcessEntry& process : listing.processes) {
      if (process.group == record.group && Runs(process)) members.insert(process.pid);
    }
  }
  for (const sys::ProcessEntry& process : listing.processes) {
    if (!Runs(process)) continue;
    const bool marked = !mark.empty() && process.mark == mark;
    const bool takenIn = (start && sys::TakenInFrom(process) == start &&
                          (process.mark.empty() || process.mark == mark)) ||
                         (process.parent == ::getpid() && process.session != ::getsid(0) &&
                          ServesController(process, controller));
    if (marked || takenIn) members.insert(process.pid);
  }
  return WithDescendants(listing, std::move(members));
}

// The records of the listed processes `members`: the link program of `family` first when it
// still runs, then in order of process id.
LinkProgramFamily RecordsOf(const sys::ProcessListing& listing, const std::set<pid_t>& members,
                            const LinkProgramFamily& family) {
  LinkProgramFamily running;
  for (const sys::ProcessEntry& process : listing.processes) {
    if (!members.contains(process.pid)) continue;
    if (const std::optional<LinkProgramRecord> record = RecordOf(process)) {
      running.push_back(*record);
    }
  }
  if (!family.empty()) {
    const auto program = std::find(running.begin(), running.end(), family.front());
    if (program != running.end()) std::rotate(running.begin(), program, program + 1);
  }
  return running;
}

// The listed processes whose ids are `pids`.
Processes Listed(const sys::ProcessListing& listing, const std::set<pid_t>& pids) {
  Processes listed;
  for (const sys::ProcessEntry& process : listing.processes) {
    if (pids.contains(process.pid)) listed.push_back(process);
  }
  return listed;
}

// The files a listed process may run: its program file, and each argument after the first as a
// path (one that is not absolute taken in the process's folder), among which a script is named.
std::vector<std::filesystem::path> FilesRunBy(const sys::ProcessEntry& process) {
  std::vector<std::filesystem::path> files;
  if (!process.program.empty()) files.push_back(sys::RunningFile(process.program));
  for (std::size_t k = 1; k < process.arguments.size(); ++k) {
    std::filesystem::path named = process.arguments[k];
    if (named.empty()) continue;
    if (named.is_relative()) {
      if (process.folder.empty()) continue;
      named = process.folder / named;
    }
    files.push_back(named);
  }
  return files;
}

}  // namespace

bool ServesController(const sys::ProcessEntry& process, const LinkController& controller) {
  if (process.arguments.empty() || process.arguments.back() != controller.name ||
      !sys::SamePlace(process.folder, controller.folder)) {
    return false;
  }
  const std::vector<std::string> one = {controller.name};
  for (const std::filesystem::path& file : FilesRunBy(process)) {
    if (!sys::SamePlace(file.parent_path(), controller.folder)) continue;
    if (sys::ProgramFileArguments(process, file) == one) return true;
  }
  return false;
}

LinkFamily::LinkFamily(LinkProcesses& processes, RecordNote noteRecord)
    : processes_(processes), noteRecord_(std::move(noteRecord)) {}

std::filesystem::path LinkFamily::RecordPath(const LinkController& controller) {
  return LinkProgramRecordPath(controller.folder, controller.name);
}

// The record's path names the controller's folder and name together: every copy of the link
// program of the same controller, and nothing else, carries it.
std::string LinkFamily::Mark(const LinkController& controller) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(RecordPath(controller), ec);
  return (ec ? RecordPath(controller) : absolute).lexically_normal().string();
}

LinkProgramFamily LinkFamily::Known(const LinkController& controller) const {
  if (!members_.empty()) return members_;
  return ReadLinkProgramRecord(RecordPath(controller)).value_or(LinkProgramFamily{});
}

void LinkFamily::Record(const LinkController& controller, const LinkProgramFamily& family) {
  const std::filesystem::path path = RecordPath(controller);
  if (family.empty()) {
    if (fs::FileExists(path)) noteRecord_(path, fs::DeleteFile(path));
    return;
  }
  noteRecord_(path, WriteLinkProgramRecord(path, family));
}

std::optional<long> LinkFamily::Start(const LinkController& controller, forms::WindowStyle style) {
  (void)sys::TakeInLeftProcesses();
  End(controller);
  const std::optional<long> pid = processes_.Start({controller.program.string(), controller.name},
                                                   controller.folder, style, Mark(controller));
  members_.clear();
  if (pid) {
    for (const sys::ProcessEntry& process : processes_.List().processes) {
      if (process.pid != *pid) continue;
      start_ = sys::StartedProgram{process.pid, process.startTime};
      if (const std::optional<LinkProgramRecord> record = RecordOf(process)) members_ = {*record};
    }
  }
  Record(controller, members_);
  return pid;
}

bool LinkFamily::Runs(const LinkController& controller, const sys::ProcessListing& listing,
                      long linkProcessId) {
  const LinkProgramFamily known = Known(controller);
  const LinkProgramFamily running = RecordsOf(
      listing, RunningMembers(listing, known, controller, Mark(controller), start_), known);
  // What of it has ended since is collected before it leaves the family.
  for (const LinkProgramRecord& member : known) {
    if (std::find(running.begin(), running.end(), member) == running.end()) {
      (void)sys::CollectEnded(member.pid, member.startTime);
    }
  }
  if (!running.empty()) {
    if (running != known) Record(controller, running);
    members_ = running;
    return true;
  }
  if (!known.empty()) return false;
  for (const sys::ProcessEntry& process : listing.processes) {
    if (process.pid != linkProcessId) continue;
    if (process.program.empty() || ServesController(process, controller)) return true;
  }
  return false;
}

void LinkFamily::CollectEnded() {
  for (const LinkProgramRecord& member : members_)
    (void)sys::CollectEnded(member.pid, member.startTime);
  sys::CollectEndedTakenIn();
  sys::CollectEndedStartedPrograms();
}

void LinkFamily::End(const LinkController& controller) {
  // What this run started comes first; the record in the folder tells what a killed run left.
  const std::filesystem::path path = RecordPath(controller);
  const std::optional<LinkProgramFamily> stored = ReadLinkProgramRecord(path);
  const std::vector<LinkProgramFamily> families = {members_, stored.value_or(LinkProgramFamily{})};
  const std::string mark = Mark(controller);
  sys::ProcessListing listing;
  // The family's processes seen on the way, which this program may have taken in: each is
  // collected once it has ended. A copy started by hand is nobody's here.
  LinkProgramFamily seen;
  const auto serving = [&] {
    listing = processes_.List();
    std::set<pid_t> pids;
    for (const LinkProgramFamily& family : families) {
      const std::set<pid_t> running = RunningMembers(listing, family, controller, mark, start_);
      pids.insert(running.begin(), running.end());
    }
    const LinkProgramFamily members = RecordsOf(listing, pids, {});
    seen.insert(seen.end(), members.begin(), members.end());
    std::set<pid_t> byHand;
    for (const sys::ProcessEntry& process : listing.processes) {
      if (ServesController(process, controller)) byHand.insert(process.pid);
    }
    byHand = WithDescendants(listing, std::move(byHand));
    pids.insert(byHand.begin(), byHand.end());
    return Listed(listing, pids);
  };
  const auto end = [&](const Processes& members, bool force) {
    // The group of a link program that still runs goes with it, also what it started since the
    // listing; then each process that left that group.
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
  };
  Processes left = serving();
  for (int poll = 0; !left.empty() && poll <= PollsBeforeForce + PollsAfterForce; ++poll) {
    if (poll == 0 || poll == PollsBeforeForce) end(left, poll == PollsBeforeForce);
    common::WaitSeconds(forms::Env().Clock(), PollSeconds);
    left = serving();
  }
  for (const LinkProgramRecord& member : seen)
    (void)sys::CollectEnded(member.pid, member.startTime);
  members_.clear();
  start_.reset();
  if (stored) noteRecord_(path, fs::DeleteFile(path));
}

}  // namespace torve::console::linkcontrol
