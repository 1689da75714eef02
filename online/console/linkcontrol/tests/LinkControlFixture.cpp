#include "LinkControlFixture.h"

#include <fstream>

#include "torve/processlink/InterfaceFile.h"
#include "torve/textio/FormatPattern.h"

namespace torve::console::linkcontrol::testing {

std::optional<long> RecordingProcesses::Start(const std::vector<std::string>& argv,
                                              const std::filesystem::path& folder,
                                              forms::WindowStyle style, const std::string& mark) {
  // Noted before the failure test, so a refused start still counts as an attempt.
  launches.push_back({argv, folder, style, mark});
  if (startFails) return std::nullopt;
  if (listAfterLaunch) {
    sys::ProcessEntry started;
    // The listed entry carries the id returned below; nextId moves on only at the return.
    started.pid = static_cast<pid_t>(nextId);
    started.program = argv.front();
    started.arguments = argv;
    started.folder = folder;
    started.mark = mark;
    running.processes.push_back(started);
  }
  return nextId++;
}

// Returned by value: a caller can go through its listing while End removes entries from running.
sys::ProcessListing RecordingProcesses::List() {
  ++listings;
  return running;
}

bool RecordingProcesses::End(const sys::ProcessEntry& process, bool force) {
  ends.push_back(std::to_string(process.pid) + (force ? "!" : ""));
  // A program that ignores the request still yields true but stays listed, so only a forced end
  // removes it. With programs 77 and 79 the notes then read "77", "79", "77!", "79!".
  if (ignoresEnd && !force) return true;
  std::erase_if(running.processes,
                [&](const sys::ProcessEntry& p) { return p.pid == process.pid; });
  return true;
}

bool RecordingProcesses::EndGroup(const sys::ProcessEntry& leader, bool force) {
  ends.push_back("group " + std::to_string(leader.group) + (force ? "!" : ""));
  if (ignoresEnd && !force) return true;
  // Removes each listed program of the leader's group, not just the leader, as a signal to a whole
  // group would.
  std::erase_if(running.processes,
                [&](const sys::ProcessEntry& p) { return p.group == leader.group; });
  return true;
}

int RecordingLibrary::Initialize(const std::string&, long, long, int, const std::string&,
                                 const std::string&, const std::string&, const std::string&) {
  calls.push_back("INITIALIZE");
  return 1;
}

int RecordingLibrary::WriteValue(const std::string&, float) {
  // The same note as for a list of values, so calls does not tell the two kinds of write apart.
  calls.push_back("WRITE");
  return 1;
}

int RecordingLibrary::WriteValueList(const float*) {
  calls.push_back("WRITE");
  return 1;
}

int RecordingLibrary::StartCommunications() {
  calls.push_back("START");
  // Runs before startResult is read, so the callback can still change what this start returns.
  if (onStart) onStart();
  return startResult;
}

int RecordingLibrary::StopCommunications() {
  calls.push_back("STOP");
  return 1;
}

int RecordingLibrary::DebugMode(int on) {
  calls.push_back("DEBUG " + std::to_string(on));
  return 1;
}

int RecordingLibrary::SetFrequency(int seconds) {
  calls.push_back("FREQ " + std::to_string(seconds));
  return 1;
}

void RecordingOpcModule::Connect(const std::string& server, const std::string& topic,
                                 const std::string& title) {
  connects.push_back(server + "|" + topic + "|" + title);
  if (onConnect) onConnect();
  // Cleared before the lines are added, or they would be lost. The window must exist by now, since
  // it is used without a test.
  window()->ClearLinkLists();
  for (const std::string& line : connectLines) window()->AddLinkMessage(line);
}

long RecordingOpcModule::AddReadItem(const std::string& tag) {
  readItems.push_back(tag);
  // A tag without an entry in handles gets 1, so a test lists only the tags that should answer
  // differently.
  return handles.count(tag) != 0 ? handles.at(tag) : 1;
}

long RecordingOpcModule::AddWriteItem(const std::string& tag) {
  writeItems.push_back(tag);
  return handles.count(tag) != 0 ? handles.at(tag) : 1;
}

LinkControlFixture::LinkControlFixture() {
  InstallLinkControl(hooks, control);
  plant.Library = &library;
  // One module serves both roles, so connects and items of either kind land in the same lists.
  plant.WtOpc = &opc;
  plant.RtpOpc = &opc;
  // Asked for at each call, because the window can be created after this constructor has run.
  opc.window = [this] { return window.get(); };
}

void LinkControlFixture::StartWith(const std::string& linkProgram, const std::string& warmBoot) {
  PutController("PU01");
  if (warmBoot == "1") {
    // A warm boot switches the link on while the window loads: the interface file is there.
    std::filesystem::create_directories(state.StartUp().OnlineDir / "PU01");
  }
  Start("PU01", {"\"PU01\",0,0,1,60"}, warmBoot);
  plant.Config.LinkProgram = linkProgram;
  // Written after the name is set, so that a later read of the interface file finds the same link
  // program. A failed assertion leaves only this function, not the calling test.
  ASSERT_TRUE(processlink::WriteInterfaceFile(S(), plant));
}

std::string LinkControlFixture::Question(const std::string& now, const std::string& target) const {
  return "Link Status = " + now + "; Turn Link " + target + program.state.CrLf +
         " Link ON/OFF Change May Take Upto " +
         textio::FormatNumber(program.state.LinkControl.Period(1), "#0") + " Seconds";
}

// The text is built now, from the current period of controller 1; a period changed afterwards does
// not alter the expected question.
void LinkControlFixture::ExpectQuestion(const std::string& now, const std::string& target,
                                        ui::Answer answer) {
  env.dialogs.ExpectMessage(
      {online::OnlineTitle, Question(now, target), ui::Icon::Question, ui::Buttons::YesNo}, answer);
}

void LinkControlFixture::Switch() {
  forms::testing::ChooseMenu(W().LinkStatus);
}

void LinkControlFixture::PutFile(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode keeps line ends as given. The temporary stream closes with the statement, so a
  // script is complete before a test makes it executable and runs it.
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace torve::console::linkcontrol::testing
