#pragma once
// The tag set-up's tests: the main window started on controller PU01 (3 MVs, 4 CVs, 2 DVs, a
// horizon of 60 steps) or PU02 (no DVs), queue entry 1, an interface file written from a
// configuration the test fills, the tag set-up installed over a process link whose library
// records its calls, and a main-window link that notes the timers when the library is stopped.

#include <functional>
#include <string>

#include "ConsoleFixture.h"
#include "torve/processlink/LinkState.h"
#include "torve/tags/InputTagsScreen.h"
#include "torve/tags/TagSetupScreens.h"

namespace torve::tags::testing {

class CountingLibrary : public processlink::LinkLibrary {
 public:
  int Initialize(const std::string&, long, long, int, const std::string&, const std::string&,
                 const std::string&, const std::string&) override {
    ++inits;
    return 1;
  }
  int AddTag(long, const std::string&, long) override { return 1; }
  int ReadValueList(float*) override { return 0; }
  int WriteValue(const std::string&, float) override { return 1; }
  int WriteValueList(const float*) override { return 1; }
  int StartCommunications() override { return 1; }
  int StopCommunications() override { return 1; }
  int SetFrequency(int) override { return 1; }
  float ReadPercent() override { return 100; }
  int DebugMode(int) override { return 1; }
  int inits = 0;
};

// Notes, when the link library's communications are stopped, whether the main window's timers
// ran and what the queue and the interface file held.
class StopWatchingLink : public console::testing::RecordingLink {
 public:
  void StopCommunications() override {
    RecordingLink::StopCommunications();
    if (atStop) atStop();
  }
  std::function<void()> atStop;
};

class TagSetupFixture : public console::testing::ConsoleFixture {
 protected:
  TagSetupFixture();

  // Starts the program on `name` (PU01 or PU02) with the configuration `fill` made in the
  // interface file; the queue entry's link switch becomes `linkSwitch`.
  void StartWith(const std::string& name,
                 const std::function<void(processlink::DcsTagConfig&)>& fill,
                 const std::string& linkSwitch = "OFF");
  // Chooses the main window's interface item; returns the input tags screen.
  InputTagsScreen& OpenInputTags();
  // The bytes of the controller's file <NAME><extension>; empty when it does not exist.
  std::string FileBytes(const std::string& extension) const;
  bool FileExists(const std::string& extension) const;
  // The queue entry 1's flags as the queue file holds them.
  std::string Entry1() const { return QueueFlags(1); }

  std::string current;
  StopWatchingLink mainLink;
  CountingLibrary library;
  processlink::LinkState plant;
  TagSetupScreens setup{plant};
};

// Saves a picture of `form` under the test screenshot folder; false when it failed.
bool SaveScreen(forms::Form& form, const std::string& name);

}  // namespace torve::tags::testing
