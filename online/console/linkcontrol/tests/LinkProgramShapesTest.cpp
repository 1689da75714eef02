// One process tree serves a controller whatever the shape of its link program (a script, a
// compiled program, a script whose interpreter is reached through a wrapper on the PATH, a wrapper
// that starts its work as a child, a child that leaves the session, a wrapper that leaves its
// child running and ends, a daemon that leaves the session and ends before its work starts, also
// one whose work starts from an empty environment) and however it came (started by the online
// program, by hand, its recorded process killed, the online program killed), with the automatic
// restart on or off: the link program of another controller or folder goes on.

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "LinkControlFixture.h"
#include "TestFiles.h"
#include "torve/online/BannerNotes.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/sys/Process.h"
#include "torve/sys/RunningPrograms.h"

namespace torve::console::linkcontrol::testing {
namespace {

enum class Way {
  ByOnlineProgram,
  ByHand,
  RecordedKilled,
  OnlineProgramKilled,
  RecordedKilledInAReadOnlyFolder  // the record can be neither replaced nor removed
};

struct ShapeCase {
  std::string label;
  std::string program;  // the link program file; empty: a copy of the idle program
  Way way;
  bool autoRestart = true;
};

// The work of every script shape: it notes its id in <name>.up in its folder, then idles. A
// wrapper runs it from LINKWORK beside it, another file, as a wrapper runs an interpreter with
// its script.
constexpr const char* Work = "echo $$ > \"$1.up\"\nwhile :; do sleep 1; done\n";
const std::string WorkFile = std::string("#!/bin/sh\n") + Work;

const std::string Plain = std::string("#!/bin/sh\n") + Work;
const std::string Shim = std::string("#!/usr/bin/env tvsh\n") + Work;
const std::string ChildWithoutExec = "#!/bin/sh\n/bin/sh \"${0%/*}/LINKWORK\" \"$1\"\n";
const std::string LeavesTheSession =
    "#!/bin/sh\nsetsid /bin/sh \"${0%/*}/LINKWORK\" \"$1\" &\nwait\n";
// A program that puts itself in the background: it starts itself again and ends.
const std::string Daemonises = std::string("#!/bin/sh\nif [ \"$TVROLE\" = work ]; then\n") + Work +
                               "fi\nTVROLE=work /bin/sh \"$0\" \"$1\" &\n";
// The classic daemon: a child that leaves the session in a subshell of its own and starts its
// work in the background once more, every parent on the way ending at once.
const std::string DoubleForkWithSetsid =
    "#!/bin/sh\n( setsid /bin/sh -c '/bin/sh \"$0\" \"$1\" & exit 0' \"${0%/*}/LINKWORK\" \"$1\" & "
    ")"
    "\nexit 0\n";
// A child that leaves the session in the background, and the wrapper ends without waiting.
const std::string SetsidChildAndExit =
    "#!/bin/sh\nsetsid /bin/sh \"${0%/*}/LINKWORK\" \"$1\" &\nexit 0\n";
// The same with a child that starts from an empty environment: nothing it inherited marks it.
const std::string ClearsItsEnvironment =
    "#!/bin/sh\nsetsid env -i /bin/sh \"${0%/*}/LINKWORK\" \"$1\" &\nexit 0\n";

// The parent of process `pid`, from /proc; 0 when it cannot be read.
pid_t ParentOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 2));
  char state = 0;
  pid_t parent = 0;
  rest >> state >> parent;
  return parent;
}

class LinkProgramShapesTest : public LinkControlFixture,
                              public ::testing::WithParamInterface<ShapeCase> {
 protected:
  void SetUp() override {
    // A program started by hand is no descendant of the online program: what it leaves goes to
    // the system, not to this test program, which becomes their parent only once it starts a
    // link program itself.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 0), 0);
    StartWith("LINKPRG");
    {
      auto values = S().StartUp();
      values.WarmBootFlag = 1;
      S().TakeStartUp(values);
    }
    plant.Config.LinkAutoRestart = GetParam().autoRestart;
    ASSERT_TRUE(processlink::WriteInterfaceFile(S(), plant));
    if (const char* path = std::getenv("PATH")) savedPath_ = path;
    const std::filesystem::path shims = program.state.StartUp().OnlineDir / "shims";
    std::filesystem::create_directories(shims);
    PutExecutable(shims / "tvsh", "#!/bin/sh\nexec /bin/sh \"$@\"\n");
    ::setenv("PATH", (shims.string() + ":" + savedPath_).c_str(), 1);
    for (const std::filesystem::path& folder : {Folder(), Elsewhere()}) {
      std::filesystem::create_directories(folder);
      if (GetParam().program.empty()) {
        std::filesystem::copy_file(TORVE_IDLE_PROGRAM, folder / "LINKPRG",
                                   std::filesystem::copy_options::overwrite_existing);
      } else {
        PutExecutable(folder / "LINKPRG", GetParam().program);
        PutExecutable(folder / "LINKWORK", WorkFile);
      }
    }
  }
  // Everything that runs a link program of this test's folders ends, with its group.
  void TearDown() override {
    for (int round = 0; round < 50 && !Serving().empty(); ++round) {
      for (const sys::ProcessEntry& p : Serving()) {
        if (p.group > 1 && p.group != ::getpgrp()) ::kill(-p.group, SIGKILL);
        ::kill(p.pid, SIGKILL);
      }
      ::usleep(20000);
    }
    EXPECT_TRUE(Serving().empty());
    ::setenv("PATH", savedPath_.c_str(), 1);
  }
  std::filesystem::path Elsewhere() const {
    return program.state.StartUp().OnlineDir / "elsewhere";
  }
  void PutExecutable(const std::filesystem::path& file, const std::string& text) {
    PutFile(file, text);
    std::filesystem::permissions(file, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  }
  bool IsScript() const { return !GetParam().program.empty(); }

  // The live processes that run a LINKPRG or LINKWORK of this test's online folder.
  std::vector<sys::ProcessEntry> Serving() const {
    std::vector<sys::ProcessEntry> serving;
    const std::string prefix = program.state.StartUp().OnlineDir.string() + "/";
    for (const sys::ProcessEntry& p : sys::ListProcesses().processes) {
      for (const std::string& argument : p.arguments) {
        if (argument.starts_with(prefix) &&
            (argument.ends_with("/LINKPRG") || argument.ends_with("/LINKWORK"))) {
          serving.push_back(p);
          break;
        }
      }
    }
    return serving;
  }
  // The process trees that serve controller `name` from `folder`: the processes running its link
  // program there whose parent does not.
  int TreesServing(const std::string& name, const std::filesystem::path& folder) const {
    std::set<pid_t> members;
    for (const sys::ProcessEntry& p : Serving()) {
      if (p.arguments.back() == name && sys::SamePlace(p.folder, folder)) members.insert(p.pid);
    }
    int trees = 0;
    for (const pid_t pid : members) trees += members.contains(ParentOf(pid)) ? 0 : 1;
    return trees;
  }
  // Waits (real time, at most 5 s) until the link program of `name` in `folder` is at work.
  void AwaitWork(const std::string& name, const std::filesystem::path& folder) {
    for (int wait = 0; wait < 500; ++wait) {
      const bool up = IsScript() ? std::filesystem::exists(folder / (name + ".up"))
                                 : TreesServing(name, folder) > 0;
      if (up) break;
      ::usleep(10000);
    }
    // A wrapper that leaves its work running ends right after it started it.
    ::usleep(200000);
  }
  void StartByHand(const std::string& name, const std::filesystem::path& folder) {
    std::filesystem::remove(folder / (name + ".up"));
    ASSERT_TRUE(sys::StartProgram({{(folder / "LINKPRG").string(), name}, folder}).ok());
    AwaitWork(name, folder);
  }
  void StartByOnlineProgram(ProcessLinkControl& online) {
    std::error_code gone;
    std::filesystem::remove(Folder() / "PU01.up", gone);
    S().LinkControl.TurnOff(1);
    online.StartLink();
    AwaitWork("PU01", Folder());
  }
  // Sixteen watchdog passes 0.25 s apart, 4 s at least, enough for the restart of a link program
  // that is missed (a killed script's own children end within a second, and the third miss
  // restarts); the ids of the link programs it started. What a restart started is awaited. Each
  // pass lists every process of the machine, which takes a sanitized build a fifth of a second
  // of processor time on a busy machine: more passes would only list more.
  std::set<int> Watch(ProcessLinkControl& online) {
    std::error_code gone;
    std::filesystem::remove(Folder() / "PU01.up", gone);
    std::set<int> started;
    const int before = S().LinkControl.ProcessId();
    for (int pass = 0; pass < 16; ++pass) {
      online.Check_Link(W());
      if (S().LinkControl.ProcessId() != before) started.insert(S().LinkControl.ProcessId());
      ::usleep(250000);
    }
    if (!started.empty()) AwaitWork("PU01", Folder());
    return started;
  }

 private:
  std::string savedPath_;
};

TEST_P(LinkProgramShapesTest, OneTreeServesTheControllerAndOthersGoOn) {
  StartByHand("PU02", Folder());
  StartByHand("PU01", Elsewhere());
  SystemLinkProcesses machine;
  auto online =
      std::make_unique<ProcessLinkControl>(S(), plant, machine, [this] { return window.get(); });
  switch (GetParam().way) {
    case Way::ByOnlineProgram:
      StartByOnlineProgram(*online);
      break;
    case Way::ByHand:
      StartByHand("PU01", Folder());
      StartByOnlineProgram(*online);
      break;
    case Way::RecordedKilled:
      StartByOnlineProgram(*online);
      online->Check_Link(W());
      // What the recorded process started in turn may live on and serve.
      ::kill(static_cast<pid_t>(S().LinkControl.ProcessId()), SIGKILL);
      (void)Watch(*online);
      break;
    case Way::OnlineProgramKilled:
      StartByOnlineProgram(*online);
      online->Check_Link(W());
      // The killed program ends nothing; the one started after it starts the link again.
      online = std::make_unique<ProcessLinkControl>(S(), plant, machine,
                                                    [this] { return window.get(); });
      StartByOnlineProgram(*online);
      break;
    case Way::RecordedKilledInAReadOnlyFolder: {
      StartByOnlineProgram(*online);
      online->Check_Link(W());
      const fs::testing::PermissionChecks binding;
      const std::function<void()> writable = fs::testing::MakeReadOnly(Folder());
      ::kill(static_cast<pid_t>(S().LinkControl.ProcessId()), SIGKILL);
      const std::set<int> started = Watch(*online);
      EXPECT_LE(started.size(), 1u);
      // A record that could not be kept is said.
      if (!started.empty()) {
        EXPECT_TRUE(online::HoldsBannerNote(S(), online::WriteSubject(Folder() / "PU01.lnkpid")));
      }
      writable();
      break;
    }
  }
  EXPECT_EQ(TreesServing("PU01", Folder()), 1);
  EXPECT_EQ(TreesServing("PU02", Folder()), 1);
  EXPECT_EQ(TreesServing("PU01", Elsewhere()), 1);
  // The watchdog finds the one that serves and starts no other.
  const int serving = S().LinkControl.ProcessId();
  for (int pass = 0; pass < 4; ++pass) online->Check_Link(W());
  EXPECT_EQ(S().LinkControl.ProcessId(), serving);
  EXPECT_EQ(TreesServing("PU01", Folder()), 1);
}

std::vector<ShapeCase> Cases() {
  const std::pair<const char*, std::string> shapes[] = {{"Script", Plain},
                                                        {"Program", ""},
                                                        {"InterpreterThroughAShim", Shim},
                                                        {"ChildWithoutExec", ChildWithoutExec},
                                                        {"ChildLeavesTheSession", LeavesTheSession},
                                                        {"WrapperLeavesItsChild", Daemonises}};
  const std::pair<const char*, Way> ways[] = {
      {"ByOnlineProgram", Way::ByOnlineProgram},
      {"ByHand", Way::ByHand},
      {"RecordedKilled", Way::RecordedKilled},
      {"OnlineProgramKilled", Way::OnlineProgramKilled},
      {"RecordedKilledInAReadOnlyFolder", Way::RecordedKilledInAReadOnlyFolder}};
  const std::pair<const char*, std::string> daemons[] = {
      {"DoubleForkWithSetsid", DoubleForkWithSetsid},
      {"SetsidChildAndExit", SetsidChildAndExit},
      {"ClearsItsEnvironment", ClearsItsEnvironment}};
  std::vector<ShapeCase> cases;
  for (const auto& [shape, program] : shapes) {
    for (const auto& [way, kind] : ways)
      cases.push_back({std::string(shape) + "_" + way, program, kind});
  }
  // A daemon's work outlives the recorded process by itself, so it serves also where nothing
  // restarts it.
  for (const auto& [shape, program] : daemons) {
    for (const auto& [way, kind] : ways) {
      cases.push_back({std::string(shape) + "_" + way, program, kind});
      cases.push_back({std::string(shape) + "_" + way + "_RestartOff", program, kind, false});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkProgramShapesTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace torve::console::linkcontrol::testing
