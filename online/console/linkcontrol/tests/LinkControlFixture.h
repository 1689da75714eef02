#pragma once
// The link control's tests: the main window of controller PU01 with the link control installed
// over a link state of its own, and doubles for the link library, an OPC module and the
// processes of the machine.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "torve/console/linkcontrol/ProcessLinkControl.h"
#include "torve/online/Messages.h"

namespace torve::console::linkcontrol::testing {

class RecordingProcesses : public LinkProcesses {
 public:
  struct Launch {
    std::vector<std::string> argv;
    std::filesystem::path folder;
    forms::WindowStyle style;
    std::string mark;
  };
  std::optional<long> Start(const std::vector<std::string>& argv,
                            const std::filesystem::path& folder, forms::WindowStyle style,
                            const std::string& mark) override;
  sys::ProcessListing List() override;
  // Records the request and takes the process out of `running`, unless it stays (`ignoresEnd`).
  bool End(const sys::ProcessEntry& process, bool force) override;
  // The same for every process of the leader's group, recorded as "group" and the group.
  bool EndGroup(const sys::ProcessEntry& leader, bool force) override;

  std::vector<Launch> launches;
  // The ids asked to end, with "!" after an id ended by force.
  std::vector<std::string> ends;
  bool ignoresEnd = false;
  bool startFails = false;
  bool listAfterLaunch = false;  // a program started stays running in `running`
  long nextId = 4001;            // the id the next start hands out
  sys::ProcessListing running;   // what List gives
  int listings = 0;
};

class RecordingLibrary : public processlink::LinkLibrary {
 public:
  int Initialize(const std::string&, long, long, int, const std::string&, const std::string&,
                 const std::string&, const std::string&) override;
  int AddTag(long, const std::string&, long) override { return 1; }
  int ReadValueList(float*) override { return 0; }
  int WriteValue(const std::string&, float) override;
  int WriteValueList(const float*) override;
  int StartCommunications() override;
  int StopCommunications() override;
  int SetFrequency(int seconds) override;
  float ReadPercent() override { return 40.0f; }
  int DebugMode(int on) override;

  int startResult = 1;
  std::function<void()> onStart;  // runs as the start is asked for
  std::vector<std::string>
      calls;  // "INITIALIZE", "START", "STOP", "FREQ 8", "WRITE", "DEBUG -1", ...
};

class RecordingOpcModule : public processlink::OpcModule {
 public:
  bool ReadAll(std::vector<processlink::OpcValue>&) override { return true; }
  void WriteOne(const processlink::OpcValue&, long) override { ++writes; }
  bool WriteAll(const std::vector<processlink::OpcValue>&) override {
    ++writes;
    return true;
  }
  void Connect(const std::string& server, const std::string& topic,
               const std::string& title) override;
  long AddReadItem(const std::string& tag) override;
  long AddWriteItem(const std::string& tag) override;
  void Disconnect() override { ++disconnects; }
  std::string ConnectRefusal() const override { return {}; }

  std::function<processlink::OpcLinkWindow*()> window;  // where Connect shows its lines
  std::vector<std::string> connectLines;                // what Connect shows
  std::function<void()> onConnect;                      // runs as the connection is asked for
  std::vector<std::string> connects;                    // server|topic|title
  std::map<std::string, long> handles;                  // by tag; any other tag gets 1
  std::vector<std::string> readItems, writeItems;
  int writes = 0, disconnects = 0;
};

class LinkControlFixture : public console::testing::ConsoleFixture {
 protected:
  LinkControlFixture();
  // Starts the window on PU01 (queue entry 1, run frequency 60 s) and writes its interface file
  // naming `linkProgram`.
  void StartWith(const std::string& linkProgram, const std::string& warmBoot = "0");
  std::filesystem::path Folder() const { return program.state.StartUp().OnlineDir / "PU01"; }
  std::filesystem::path Tvf() const { return Folder() / "PU01.tvf"; }
  // The switch question for the present switch and target.
  std::string Question(const std::string& now, const std::string& target) const;
  void ExpectQuestion(const std::string& now, const std::string& target, ui::Answer answer);
  // Chooses "Link&Status".
  void Switch();
  void PutFile(const std::filesystem::path& path, const std::string& bytes = "x");

  processlink::LinkState plant;
  RecordingProcesses processes;
  RecordingLibrary library;
  RecordingOpcModule opc;
  ProcessLinkControl control{program.state, plant, processes, [this] { return window.get(); }};
};

}  // namespace torve::console::linkcontrol::testing
