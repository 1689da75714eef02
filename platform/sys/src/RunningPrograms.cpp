/*
 * Lists processes from /proc and signals one of them, or its group, after checking that it is
 * still the one listed. ForEachProcess walks the numbered folders for both listings:
 * ListRunningPrograms keeps names of live programs, ListProcesses gathers full entries. A process
 * can end at any moment, so unreadable details become empty values instead of errors. The
 * signalling functions therefore read the process again and compare it with the entry the caller
 * holds, because its id may have passed to another process.
 */
#include "torve/sys/RunningPrograms.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "ProcFiles.h"
#include "torve/sys/Process.h"

namespace torve::sys {
namespace {

// The id a /proc entry names; nothing for any other entry, or a number too large for an id.
std::optional<pid_t> PidOf(const std::string& entry) {
  if (entry.empty() || !std::all_of(entry.begin(), entry.end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; })) {
    return std::nullopt;
  }
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), pid);
  // A number such as 99999999999 does not fit and is reported as an error by from_chars.
  if (error != std::errc() || end != entry.data() + entry.size()) return std::nullopt;
  return pid;
}

// The kernel keeps at most 15 characters of a name. A name cut there is completed from the program
// file's name when that begins with it; otherwise (a script, whose file is its interpreter) the
// short name stays.
constexpr std::size_t kShortNameLength = 15;

// The program file a process runs; nothing where the system does not show it.
std::optional<std::filesystem::path> ProgramFile(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path file = std::filesystem::read_symlink(folder / "exe", ec);
  if (ec) return std::nullopt;
  return file;
}

std::vector<std::string> Arguments(const std::filesystem::path& folder) {
  const std::string text = ReadProcFile(folder / "cmdline");
  std::vector<std::string> arguments;
  // Each argument ends with a NUL: "ls\0-l\0" gives "ls" and "-l". Empty arguments in the middle
  // are kept, and the last NUL adds none.
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\0', from), text.size());
    arguments.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return arguments;
}

std::filesystem::path CurrentFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path current = std::filesystem::read_symlink(folder / "cwd", ec);
  return ec ? std::filesystem::path() : current;
}

ProcessEntry EntryOf(pid_t pid, const std::filesystem::path& folder) {
  // If the process is gone, the start time stays 0, which SignalGroup refuses.
  const Stat stat = ReadStat(folder).value_or(Stat{});
  return {pid,
          ProgramFile(folder).value_or(std::filesystem::path()),
          Arguments(folder),
          CurrentFolder(folder),
          stat.startTime,
          stat.group,
          stat.parent,
          stat.session,
          EnvironmentValue(folder, StartMarkVariable)};
}

std::string FullName(const std::filesystem::path& folder, const std::string& shortName) {
  if (shortName.size() < kShortNameLength) return shortName;
  const std::optional<std::filesystem::path> program = ProgramFile(folder);
  if (!program) return shortName;
  const std::string file = RunningFile(*program).filename().string();
  // The 15-character "torvewiz-helper" becomes "torvewiz-helper-2" when the program file is called
  // that.
  return file.starts_with(shortName) ? file : shortName;
}

// Calls `visit(pid, folder)` for every process folder under `root`; the errno value that ended the
// walk early, 0 when it went through.
template <class Visit>
int ForEachProcess(const std::filesystem::path& root, Visit visit) {
  std::error_code ec;
  // The error-code forms keep a failing walk from throwing; what was visited before the failure
  // stays with the caller.
  for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (const std::optional<pid_t> pid = PidOf(it->path().filename().string())) {
      visit(*pid, it->path());
    }
  }
  return ec.value();
}

template <class Entry>
void SortByPid(std::vector<Entry>& entries) {
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.pid < b.pid; });
}

}  // namespace

std::vector<RunningProgram> ListRunningPrograms() {
  std::vector<RunningProgram> programs;
  ForEachProcess("/proc", [&](pid_t pid, const std::filesystem::path& folder) {
    const std::optional<Stat> stat = ReadStat(folder);
    if (!stat) return;                                     // ended meanwhile
    if (stat->state == 'Z' || stat->state == 'X') return;  // ended, not yet collected
    programs.push_back({pid, FullName(folder, stat->name)});
  });
  SortByPid(programs);
  return programs;
}

ProcessListing ListProcesses(const std::filesystem::path& procRoot) {
  ProcessListing listing;
  // Unlike ListRunningPrograms, this keeps ended processes that wait to be collected, and the
  // error goes to the caller along with the entries found so far.
  listing.error = ForEachProcess(procRoot, [&](pid_t pid, const std::filesystem::path& folder) {
    listing.processes.push_back(EntryOf(pid, folder));
  });
  SortByPid(listing.processes);
  return listing;
}

std::filesystem::path RunningFile(const std::filesystem::path& listed) {
  // Linux adds this to the link of a program file that was removed or replaced while running:
  // "/opt/torve (deleted)" gives "/opt/torve".
  constexpr std::string_view Removed = " (deleted)";
  const std::string& text = listed.native();
  if (!text.ends_with(Removed)) return listed;
  return text.substr(0, text.size() - Removed.size());
}

fs::Status SignalGroup(const ProcessEntry& leader, int signal) {
  const std::string what = "signalling the process group " + std::to_string(leader.group);
  // kill with -1 would reach every process it may signal, and with 0 the caller's own group, so
  // groups below 2 are refused. So are this program's own group and an entry whose start time was
  // never read.
  if (leader.pid < 2 || leader.group < 2 || leader.startTime == 0 || leader.group == ::getpgrp()) {
    return fs::ErrorFromErrno(ENOENT, what);
  }
  const int held = static_cast<int>(::syscall(SYS_pidfd_open, leader.pid, 0));
  if (held < 0 && errno != ENOSYS) return fs::ErrorFromErrno(errno == ESRCH ? ENOENT : errno, what);
  const std::optional<Stat> now = ReadStat("/proc/" + std::to_string(leader.pid));
  // The start time tells the listed leader from a later process with the same id; a leader that
  // has ended or changed its group does not count either.
  const bool same = now && now->state != 'Z' && now->state != 'X' &&
                    now->startTime == leader.startTime && now->group == leader.group;
  const int result = same ? ::kill(-leader.group, signal) : -1;
  // Saved before close, which may overwrite errno. A mismatch counts as a process that is gone.
  const int error = same ? errno : ESRCH;
  if (held >= 0) ::close(held);
  if (result == 0) return {};
  return fs::ErrorFromErrno(error == ESRCH ? ENOENT : error, what);
}

fs::Status SignalProcess(const ProcessEntry& expected, int signal) {
  const std::string what = "signalling process " + std::to_string(expected.pid);
  // A kernel without process descriptors: the check and the signal by id, as close as they come.
  const int held = static_cast<int>(::syscall(SYS_pidfd_open, expected.pid, 0));
  if (held < 0 && errno != ENOSYS) return fs::ErrorFromErrno(errno == ESRCH ? ENOENT : errno, what);
  // Read after the descriptor is opened: should the process end later, the signal through the
  // descriptor fails instead of reaching a new owner of the id.
  const ProcessEntry now = EntryOf(expected.pid, "/proc/" + std::to_string(expected.pid));
  // Empty values are refused because details that could not be read would compare equal for
  // unrelated processes.
  const bool same = !expected.program.empty() && !expected.folder.empty() &&
                    !expected.arguments.empty() && now.program == expected.program &&
                    now.arguments == expected.arguments && now.folder == expected.folder;
  int result = -1;
  if (same) {
    result = held >= 0
                 ? static_cast<int>(::syscall(SYS_pidfd_send_signal, held, signal, nullptr, 0))
                 : ::kill(expected.pid, signal);
  }
  const int error = same ? errno : ESRCH;
  if (held >= 0) ::close(held);
  if (result == 0) return {};
  // A vanished process is reported as ENOENT, whether opening, comparing or signalling noticed it.
  return fs::ErrorFromErrno(error == ESRCH ? ENOENT : error, what);
}

}  // namespace torve::sys
