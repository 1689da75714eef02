#pragma once
// The main window's tests: controllers with tag and model files in the online folder, the
// program started through its start-up with OnlineMainWindow as its main window, and a process link
// and hooks that record what the window asks of them; the link control's decisions on the link
// switch and period are in place as the program puts them.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "torve/console/MainWindow.h"
#include "torve/online/StartUp.h"

namespace torve::console::testing {

// A link that records the window's requests.
class RecordingLink : public LinkControl {
 public:
  void ReadInterfaceFile() override { interfaceReads.push_back(readsAs); }
  void StartFromProcessValues() override { ++startsFromProcess; }
  void GetLinkVersion() override { ++versionRequests; }
  void StartLink() override {
    ++starts;
    if (onStart) onStart();
  }
  void ChangeLinkPeriod() override { ++periodChanges; }
  void StopCommunications() override { ++stops; }
  std::string LinkProgram() const override { return program; }
  std::string InterfaceKind() const override { return kind; }
  std::string LinkClientInfo() const override { return "client 2.1"; }

  std::string program = "TORVEOPC  ";
  std::string kind = "OPC";
  std::string readsAs;  // the controller whose interface file a read stands for
  std::vector<std::string> interfaceReads;
  int startsFromProcess = 0, versionRequests = 0, starts = 0, stops = 0, periodChanges = 0;
  std::function<void()> onStart;
};

// A controller's tag lines in the order of these names (RewriteTagLines).
struct TagLineOrderCase {
  const char* name;
  std::vector<std::string> lines;
};

inline void PrintTo(const TagLineOrderCase& c, std::ostream* os) {
  *os << c.name;
}

class ConsoleFixture : public online::testing::ControllerFixture {
 protected:
  ConsoleFixture();
  // Writes tag and model files of controller `name`: `mvs` MVs, `cvs` CVs and `dvs` DVs, the
  // model's data interval and horizon as given.
  void PutController(const std::string& name, int mvs = 2, int cvs = 2, int dataInterval = 60,
                     int horizon = 30, int dvs = 1);
  // Writes the put controller's tag file again with its lines in the order of the tag names
  // `lines` (the tags of each role keeping their order), `edit` changing each tag first.
  void RewriteTagLines(const std::vector<std::string>& lines,
                       const std::function<void(common::Tag&)>& edit);
  // Starts the program with the queue lines `entries` ("NAME",start,countdown,predict,period)
  // and `current` as the current controller; OnlineMainWindow loads.
  void Start(const std::string& current, const std::vector<std::string>& entries,
             const std::string& warmBoot = "0");
  // Queue entry `entry`'s flags as the queue file holds them: "start,countdown,predict,period".
  std::string QueueFlags(int entry) const;

  online::OnlineState& S() { return program.state; }
  OnlineMainWindow& W() { return *window; }

  RecordingLink link;
  ConsoleHooks hooks;
  online::OnlineProgram program;
  linkcontrol::LinkControlDecisions programDecisions{program.state.LinkControl};
  std::unique_ptr<OnlineMainWindow> window;
};

}  // namespace torve::console::testing
