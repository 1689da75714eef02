// The diagnostic log, the debug file and the snapshot.

#include <algorithm>
#include <fstream>

#include "LinkFixture.h"

namespace torve::linklib::testing {
namespace {

class Diagnostics : public LinkFixture {
 protected:
  Diagnostics() { Make(); }

  // `count` numbered lines in the log.
  void SeedLog(int count) const {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "old " + std::to_string(i) + "\n";
    folder.Put("lnktrace.log", text);
  }
};

TEST_F(Diagnostics, WithoutDiagnosticModeNoExportButDebugMakesAFile) {
  ASSERT_EQ(Init(1, 1), 1);
  AddTags({"R", "W"});
  EXPECT_EQ(core->StartCommunications(), 0);  // no server
  const float values[1] = {1.0f};
  core->WriteValueList(values);
  core->SetFrequency(20);
  Pump(60000);
  core->StopCommunications();
  EXPECT_TRUE(folder.Listing().empty());
  EXPECT_EQ(core->Debug("note"), 0);
  EXPECT_EQ(core->Debug("again"), 0);
  EXPECT_EQ(folder.Get("debug.log"), "note\nagain\n");
}

TEST_F(Diagnostics, DebugReportsAFileItCannotOpen) {
  std::filesystem::create_directory(folder / "debug.log");
  EXPECT_EQ(core->Debug("note"), -1);
}

TEST_F(Diagnostics, EnteringAndLeavingWriteWholeLinesWithNameDateAndTime) {
  EXPECT_EQ(core->DebugMode(1), 1);
  ASSERT_EQ(Init(1, 1), 1);
  EXPECT_EQ(core->DebugMode(0), 0);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "",
                            R"(Entering Diagnostic Mode,  , "2026/03/04", "05:06:07")",
                            R"(Leaving Diagnostic Mode, TEST, "2026/03/04", "05:06:07")",
                        }));
}

// The log is only ever appended to: once it holds 1100 lines the next line begins a new log and
// the full one becomes the previous log, whole.
TEST_F(Diagnostics, AFullLogBecomesThePreviousLogAtTheNextLine) {
  SeedLog(1098);
  core->DebugMode(1);  // an empty line and the entry: 1100 lines
  EXPECT_EQ(LogLines().size(), 1100u);
  EXPECT_FALSE(std::filesystem::exists(folder / "lnktrace.old"));
  core->DebugMode(0);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.front().rfind("Leaving Diagnostic Mode", 0), 0u);
  const std::string previous = folder.Get("lnktrace.old");
  EXPECT_EQ(previous.rfind("old 1\nold 2\n", 0), 0u);
  EXPECT_EQ(std::count(previous.begin(), previous.end(), '\n'), 1100);
  EXPECT_NE(previous.find("Entering Diagnostic Mode"), std::string::npos);
}

TEST_F(Diagnostics, ALongLogIsSetAsideAtTheFirstLineInPlaceOfAnOlderOne) {
  SeedLog(5000);
  const std::string seeded = folder.Get("lnktrace.log");
  folder.Put("lnktrace.old", "older\n");
  core->DebugMode(1);
  EXPECT_TRUE(folder.Get("lnktrace.old") == seeded);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "");
}

TEST_F(Diagnostics, ALogThatCannotBeSetAsideGrowsOn) {
  SeedLog(1200);
  std::filesystem::create_directory(folder / "lnktrace.old");
  folder.Put("lnktrace.old/keep", "x");
  core->DebugMode(1);
  EXPECT_EQ(LogLines().size(), 1202u);
}

// The log, its line count and the previous log stay in the host's folder at INITIALIZE however
// the host changes its folder afterwards; a later INITIALIZE takes the folder it is made in, and
// the log there is counted anew.
TEST_F(Diagnostics, TheLogStaysInTheFolderOfInitializeWhenTheHostMoves) {
  SeedLog(1096);
  ASSERT_EQ(Init(1, 1), 1);
  core->DebugMode(1);  // 1098 lines
  fs::testing::TempFolder elsewhere;
  std::filesystem::current_path(elsewhere.path());
  AddTags({"R", "W"});  // 1100 lines
  EXPECT_EQ(LogLines().size(), 1100u);
  core->SetFrequency(20);  // the 1101st line begins a new log
  EXPECT_EQ(LogLines().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder / "lnktrace.old"));
  EXPECT_TRUE(elsewhere.Listing().empty());

  std::string seeded;
  for (int i = 1; i <= 1100; ++i) seeded += "there " + std::to_string(i) + "\n";
  elsewhere.Put("lnktrace.log", seeded);
  ASSERT_EQ(Init(1, 1), 1);
  AddTags({"R"});
  EXPECT_EQ(elsewhere.Get("lnktrace.old"), seeded);
  EXPECT_EQ(elsewhere.Get("lnktrace.log").rfind("Adding Tag_Name[0] = R, TEST, ", 0), 0u);
  EXPECT_EQ(LogLines().size(), 1u);
  std::filesystem::current_path(folder.path());
}

class Snapshot : public Diagnostics {
 protected:
  // A started DDE link of three read tags and one write tag with the given values.
  void StartWithValues(const char* name, const std::vector<std::string>& texts) {
    dde->AddServer("SRV1", "TOPIC");
    ASSERT_EQ(core->Initialize(name, 3, 1, 0, "SRV1", "", "TOPIC", ""), 1);
    AddTags({"A", "B", "C", "W"});
    ASSERT_EQ(core->StartCommunications(), 1);
    for (std::size_t i = 0; i < texts.size(); ++i) dde->SendData(std::string(1, 'A' + i), texts[i]);
  }
};

TEST_F(Snapshot, EachGoodTickWritesTheReadValuesAndKeepsThePreviousSnapshot) {
  std::filesystem::create_directory(folder / "UNIT");
  core->DebugMode(1);
  StartWithValues("UNIT    ", {"1", "-2.5", "1234.56789"});
  Pump(5000);
  const std::string first = folder.Get("UNIT/UNIT.in");
  EXPECT_EQ(first, "UNIT\n\"2026/03/04\"\n\"05:06:12\"\n  1.0000\n -2.5000\n1234.5679\n");
  dde->SendData("A", "2");
  Pump(5000);
  EXPECT_EQ(folder.Get("UNIT/UNIT.in0"), first);
  EXPECT_EQ(folder.Get("UNIT/UNIT.in").substr(29), "  2.0000\n -2.5000\n1234.5679\n");
}

TEST_F(Snapshot, NoneAtATickWithBadData) {
  std::filesystem::create_directory(folder / "UNIT");
  core->DebugMode(1);
  StartWithValues("UNIT", {"1", "1e999", "3"});
  Pump(5000);
  EXPECT_FALSE(std::filesystem::exists(folder / "UNIT/UNIT.in"));
}

TEST_F(Snapshot, NoneForANameThatIsNoPlainFileName) {
  core->DebugMode(1);
  StartWithValues("..", {"1", "2", "3"});
  Pump(5000);
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "...in"));
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "...in0"));
}

}  // namespace
}  // namespace torve::linklib::testing
