#pragma once
// The common ground of the process link's tests: a temporary online folder, the window doubles,
// a displayed controller LINK1 with MVs MV1.., CVs CV1.. and DVs DV1.., and a recording double
// of the link library.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../core/tests/EditDisplayed.h"
#include "TestFiles.h"
#include "torve/console/linkcontrol/LinkControlDecisions.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/OnlineState.h"
#include "torve/processlink/LinkState.h"

namespace torve::processlink::testing {

// Records the registration and the writes; refuses tags above index 2620 as the library does;
// reads the values of `values` (tag 0 first), or nothing and 0 when `readResult` is 0.
class RecordingLibrary : public LinkLibrary {
 public:
  struct Init {
    std::string name;
    long readCount, writeCount;
    int opcSwitch;
    std::string server1, server2, topic, computer;
  };
  int Initialize(const std::string& name, long readCount, long writeCount, int opcSwitch,
                 const std::string& server1, const std::string& server2, const std::string& topic,
                 const std::string& computer) override;
  int AddTag(long index, const std::string& name, long length) override;
  int ReadValueList(float* values) override;
  int WriteValue(const std::string& name, float value) override;
  int WriteValueList(const float* values) override;
  int StartCommunications() override { return 1; }
  int StopCommunications() override { return 1; }
  int SetFrequency(int) override { return 1; }
  float ReadPercent() override { return 0.0f; }
  int DebugMode(int) override { return 1; }

  struct SingleWrite {
    std::string name;
    float value;
    bool operator==(const SingleWrite&) const = default;
  };

  std::vector<Init> inits;
  std::vector<float> values;  // what ReadValueList hands out
  int readResult = 1;
  int listWriteResult = 1;  // what WriteValueList returns: 0 as from a library without a tag set
  std::vector<SingleWrite> singleWrites;
  std::vector<std::vector<float>> listWrites;  // RegisteredWriteCount values each
  std::vector<long> indexes;                   // of the tags taken
  std::vector<std::string> tags;               // the tags taken
  long writeCount = 0;                         // of the last Initialize
};

// The text field `Field` of a configuration, for tables of cases that name a field.
template <std::string DcsTagConfig::*Field>
std::string TextOf(const DcsTagConfig& c) {
  return c.*Field;
}

class LinkFixture : public ::testing::Test {
 protected:
  LinkFixture();

  // Makes the controller's variables MV1..MVn, CV1..CVc, DV1..DVd.
  void SetVariables(int n, int c, int d);
  // Fills every field of link.Config with distinct texts and codes for the current variables.
  void FillConfig();
  void PutTvf(const std::vector<std::string>& lines);
  std::vector<std::string> TvfLines() const;
  std::string TvfBytes() const;
  std::vector<std::string> TagFileLines() const;
  // The message box titled "TORVEON" with OK.
  void ExpectBox(const std::string& text, ui::Icon icon);
  // Reads the interface file into a fresh configuration, answering every message box it shows;
  // returns whether the read took the file whole.
  bool ReadAnswering();

  fs::testing::TempFolder temp;
  forms::testing::TestEnvironment env;
  online::OnlineState state;
  console::linkcontrol::LinkControlDecisions linkDecisions{state.LinkControl};
  RecordingLibrary library;
  LinkState link;
};

}  // namespace torve::processlink::testing
