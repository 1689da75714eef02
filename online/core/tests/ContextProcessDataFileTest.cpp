#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "TestFiles.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"

namespace torve::online::testing {
namespace {

const std::vector<std::string> Header{"\"PU01    \"", "\"2026/03/05\"", "\"08:00:00\"",
                                      "0,-1,3,0,2"};

class ProcessDataFileTest : public ControllerFixture {
 protected:
  void PutProcess(const std::vector<std::string>& body, const std::string& name = "\"PU01    \"") {
    std::vector<std::string> lines{name, Header[1], Header[2], Header[3]};
    lines.insert(lines.end(), body.begin(), body.end());
    PutFile(".tv4", lines);
  }
  static std::string NameLine(const std::string& name, const std::string& states) {
    return "'" + N16(name) + "'" + states;
  }
  // The records of the fixture's variables in table order, CV1's values at line 6 and MV1's at
  // line 10; `changes` replaces lines of the body (0-based within it).
  static std::vector<std::string> Body(const std::map<std::size_t, std::string>& changes = {}) {
    std::vector<std::string> body{NameLine("CV1", ",'GOOD','ON  '"),        "5,0,000000.0000,0",
                                  NameLine("CV2", ",'GOOD','ON  '"),        "6,0,000000.0000,0",
                                  NameLine("MV1", ",'GOOD','ON  ','COMP'"), "3,0,0,0",
                                  NameLine("MV2", ",'GOOD','ON  ','COMP'"), "4,0,0,0",
                                  NameLine("DV1", ",'GOOD','ON  '"),        "7,0,0,0"};
    for (const auto& [at, line] : changes) body[at] = line;
    return body;
  }
  std::string Refusal(int line, const std::string& reason) const {
    return "File " + context.PathOf(".tv4").string() + ", Line " + std::to_string(line) + ": " +
           reason + " - Not Read";
  }
  void Read() { ReadProcessDataFile(state, context); }
  common::ProcessData& data() { return context.Process; }
};

TEST_F(ProcessDataFileTest, WrittenTablesReadBack) {
  data().Cv[1] = {12.5f, {}, "GOOD", "CALC"};
  data().Cv[2] = {-3.0f, {}, "BAD ", "OFF "};
  data().Mv[1] = {40.0f, 0, -1, "GOOD", "ON  ", "COMP"};
  data().Mv[2] = {0.25f, 0, 1, "BAD ", "OFF ", "DCS "};
  data().Dv[1] = {7.0f, 0, {}, "GOOD", "ON  "};
  const common::ProcessData written = data();
  WriteProcessDataFile(state, context);
  EXPECT_EQ(FileLines(".tv4")[3], "0,-1,3,0,2");
  EXPECT_EQ(FileLines(".tv4")[8], "'MV1             ','GOOD','ON  ','COMP'");
  data() = common::ProcessData();
  Read();
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(data().Cv[i], written.Cv[i]) << i;
  for (int j = 1; j <= 2; ++j) EXPECT_EQ(data().Mv[j], written.Mv[j]) << j;
  EXPECT_EQ(data().Dv[1], written.Dv[1]);
}

TEST_F(ProcessDataFileTest, AFirstReadClearsTablesAndBlankStatesReadAsBadOffMan) {
  data().Cv[2].CvProcessValue = 99;
  Read();  // no file yet
  EXPECT_EQ(data().Cv[2].CvProcessValue, 0.0f);
  EXPECT_EQ(data().Cv[2].CvQuality, "    ");
  PutProcess(Body({{4, NameLine("MV1", ",'    ','    ','    '")}}));
  Read();
  EXPECT_EQ(data().Mv[1].MvQuality, "BAD ");
  EXPECT_EQ(data().Mv[1].MvStatus, "OFF ");
  EXPECT_EQ(data().Mv[1].MvMode, "MAN ");
  EXPECT_EQ(data().Cv[2].CvProcessValue, 6.0f);
}

TEST_F(ProcessDataFileTest, AnUnchangedFileIsNotReadAgain) {
  PutProcess(Body());
  Read();
  data().Cv[1].CvProcessValue = 42;
  Read();
  EXPECT_EQ(data().Cv[1].CvProcessValue, 42.0f);
}

struct AntiWindupCase {
  const char* label;
  std::string value;
  const char* refusal;  // null: taken
};

class AntiWindupTest : public ProcessDataFileTest,
                       public ::testing::WithParamInterface<AntiWindupCase> {};

// The anti-windup item is a whole number -1, 0 or 1, as every program reads it: anything else
// refuses the whole file, which is then neither taken in part nor written back.
TEST_P(AntiWindupTest, OnlyMinusOneToOneIsACode) {
  const AntiWindupCase& c = GetParam();
  const std::vector<std::string> body = Body({{5, "3," + c.value + ",0,0"}});
  PutProcess(body);
  if (c.refusal) {
    env.dialogs.ExpectMessage(
        {OnlineTitle,
         Refusal(10, "Item 2 Of The Values Line Of MV MV1, " + c.value + ", " + c.refusal),
         ui::Icon::Exclamation, ui::Buttons::OK});
  }
  Read();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(data().Mv[1].MvAntiWindup, c.refusal ? 0 : std::stoi(c.value));
  EXPECT_EQ(data().Cv[1].CvProcessValue, c.refusal ? 0.0f : 5.0f);
  EXPECT_EQ(context.ProcessForeign, c.refusal != nullptr);
  const auto file = FileLines(".tv4");
  WriteProcessDataFile(state, context);
  if (c.refusal) {
    EXPECT_EQ(FileLines(".tv4"), file);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AntiWindupTest,
    ::testing::Values(AntiWindupCase{"OneAndAHalf", "1.5", "Is Not A Whole Number"},
                      AntiWindupCase{"AHalf", "0.5", "Is Not A Whole Number"},
                      AntiWindupCase{"NoughtPointFour", "0.4", "Is Not A Whole Number"},
                      AntiWindupCase{"MinusOne", "-1", nullptr},
                      AntiWindupCase{"One", "1", nullptr},
                      AntiWindupCase{"MinusTwo", "-2", "Is Not -1, 0 Or 1"}),
    [](const auto& info) { return std::string(info.param.label); });

struct FileFactorCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> mvs;  // quality, mode
  std::string controllerMode;
  float factor;
};

class ServiceFactorTest : public ProcessDataFileTest,
                          public ::testing::WithParamInterface<FileFactorCase> {};

TEST_P(ServiceFactorTest, WriterSetsTheEntrysFactor) {
  const FileFactorCase& c = GetParam();
  SetTags(static_cast<int>(c.mvs.size()), 1, 0);
  for (std::size_t j = 0; j < c.mvs.size(); ++j) {
    data().Mv[j + 1].MvQuality = c.mvs[j].first;
    data().Mv[j + 1].MvMode = c.mvs[j].second;
  }
  state.RunSettings.ShowMode(1, c.controllerMode);
  WriteProcessDataFile(state, context);
  EXPECT_FLOAT_EQ(state.Runs.ServiceFactor(1), c.factor);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceFactorTest,
    ::testing::Values(
        FileFactorCase{"TwoOfThree",
                       {{"BAD ", "COMP"}, {"GOOD", "COMP"}, {"GOOD", "COMP"}, {"GOOD", "DCS "}},
                       "ON",
                       2.0f / 3.0f * 100.0f},
        FileFactorCase{"AllBad", {{"BAD ", "COMP"}, {"BAD ", "COMP"}}, "ON", 0.0f},
        FileFactorCase{"Predict", {{"GOOD", "COMP"}}, "PREDICT", 0.0f},
        FileFactorCase{
            "BlankQualityCountsBelow", {{"    ", "COMP"}, {"GOOD", "COMP"}}, "ON", 50.0f}),
    [](const auto& info) { return std::string(info.param.label); });

// A process-data file that cannot be written (the folder read-only, the disk full, the folder
// renamed away during a cycle pass): the factor is the pass's all the same, so a run whose moves
// did not reach the plant counts as not controlled.
struct UnwrittenCase {
  const char* label;
  // Makes the write fail and gives what takes the fault away.
  std::function<std::function<void()>(const std::filesystem::path& folder)> fault;
};

class UnwrittenFactorTest : public ProcessDataFileTest,
                            public ::testing::WithParamInterface<UnwrittenCase> {};

TEST_P(UnwrittenFactorTest, AFileThatCannotBeWrittenStillSetsTheFactor) {
  SetTags(2, 1, 0);
  for (int j = 1; j <= 2; ++j) data().Mv[j] = {5, 0, 0, "GOOD", "ON  ", "COMP"};
  state.RunSettings.ShowMode(1, "ON");
  WriteProcessDataFile(state, context);
  ASSERT_FLOAT_EQ(state.Runs.ServiceFactor(1), 100.0f);

  // A run whose moves did not reach the plant.
  state.Runs.NoteOutcome(1, {.heldBack = MovesHeldBack::OutputsNotCarried});
  state.ReportToAlarm = true;
  {
    const fs::testing::PermissionChecks checks;
    const std::function<void()> mend = GetParam().fault(context.Folder);
    WriteProcessDataFile(state, context);
    mend();
  }
  EXPECT_EQ(state.Diagnostics.OpenFailed(), -1);
  EXPECT_FLOAT_EQ(state.Runs.ServiceFactor(1), 0.0f);
  EXPECT_EQ(Elapsed(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UnwrittenFactorTest,
    ::testing::Values(UnwrittenCase{"ReadOnlyFolder", fs::testing::MakeReadOnly},
                      UnwrittenCase{"FullDisk",
                                    [](const std::filesystem::path&) -> std::function<void()> {
                                      auto limit = std::make_shared<fs::testing::FileSizeLimit>(16);
                                      return [limit]() mutable { limit.reset(); };
                                    }},
                      UnwrittenCase{"RenamedFolder", fs::testing::MoveAway}),
    [](const auto& info) { return std::string(info.param.label); });

// The fixture's tag lines in the order of these names; the tags of each role keep their order.
struct TagLineOrderCase {
  const char* name;
  std::vector<std::string> lines;
};

void PrintTo(const TagLineOrderCase& c, std::ostream* os) {
  *os << c.name;
}

class LabBiasRecordTest : public ProcessDataFileTest,
                          public ::testing::WithParamInterface<TagLineOrderCase> {};

TEST_P(LabBiasRecordTest, AnAnalyzerCvWithALabYearTagCarriesItsLabBiasAndTime) {
  common::TagTable& tags = context.Tags;
  const common::TagTable inRoleOrder = tags;
  for (std::size_t k = 0; k < GetParam().lines.size(); ++k) {
    tags.Tags[k + 1] = common::TagNamed(inRoleOrder, N16(GetParam().lines[k]));
  }
  for (common::Tag& tag : tags.Tags) {
    // CV1, and CV2 without a lab year tag
    if (tag.TagName == N16("CV1") || tag.TagName == N16("CV2")) tag.TagAnalyzerFlag = 'X';
  }
  state.CvLabYearTag[1] = "LAB.YEAR";
  state.LabBiases.TakeSample(1, 1.25f);
  state.LabBiases.TakeSample(2, 9.0f);
  state.LabSampleTime[1] = std::chrono::sys_days(std::chrono::year{2007} / 3 / 5) +
                           std::chrono::hours(8) + std::chrono::minutes(4);
  WriteProcessDataFile(state, context);
  EXPECT_EQ(FileLines(".tv4")[5], "0,1.25,00070305.0804,0");
  EXPECT_EQ(FileLines(".tv4")[7], "0,0,000000.0000,0");
}

INSTANTIATE_TEST_SUITE_P(
    Orders, LabBiasRecordTest,
    ::testing::Values(TagLineOrderCase{"RoleOrder", {"MV1", "MV2", "CV1", "CV2", "DV1"}},
                      TagLineOrderCase{"CvsAboveTheMvs", {"CV1", "CV2", "MV1", "MV2", "DV1"}},
                      TagLineOrderCase{"DvBetweenTheCvs", {"MV1", "CV1", "DV1", "CV2", "MV2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessDataFileTest, AFileOfAnotherControllerIsReportedOnceAndNotTaken) {
  PutProcess(Body());
  Read();
  PutProcess(Body({{1, "9,0,0,0"}}), "\"OTHER\"");
  env.dialogs.ExpectMessage({OnlineTitle,
                             common::NameMismatchInFileText + context.PathOf(".tv4").string(),
                             ui::Icon::Stop, ui::Buttons::OK});
  Read();
  Read();
  EXPECT_EQ(data().Cv[1].CvProcessValue, 5.0f);
}

// A file refused midway is not taken in part: the tables stay as they were, the refusal is said
// naming line and item (once, until the file changes), and the display pass does not write over
// it; a sound file put in its place is taken.
TEST_F(ProcessDataFileTest, ADamagedFileIsNotTakenNotWrittenBackAndSaid) {
  PutProcess(Body());
  Read();
  const common::ProcessData before = data();
  const std::vector<std::string> damaged =
      Body({{0, NameLine("CV1", ",'GOOD','OFF '")}, {1, "15,0,000000.0000,0"}, {7, "4,x,0,0"}});
  PutProcess(damaged);
  const auto bytes = FileLines(".tv4");
  env.dialogs.ExpectMessage(
      {OnlineTitle, Refusal(12, "Item 2 Of The Values Line Of MV MV2, x, Is Not A Whole Number"),
       ui::Icon::Exclamation, ui::Buttons::OK});
  Read();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_NEAR(Elapsed(), 1.0, 0.05);
  Read();
  EXPECT_NEAR(Elapsed(), 1.0, 0.05);  // not read again until it changes
  EXPECT_EQ(state.Diagnostics.FileEofText(), "");
  EXPECT_EQ(data().Cv, before.Cv);
  EXPECT_EQ(data().Mv, before.Mv);
  EXPECT_TRUE(context.ProcessForeign);
  WriteProcessDataFile(state, context);
  EXPECT_EQ(FileLines(".tv4"), bytes);
  PutProcess(Body({{1, "16,0,0,0"}}));
  Read();
  EXPECT_FALSE(context.ProcessForeign);
  EXPECT_EQ(data().Cv[1].CvProcessValue, 16.0f);
}

// A file that cannot be opened is not taken and not counted as read: the tables stay as they
// were, at the first read too, the time-out is said, the display pass does not write the tables
// over the file, and the next pass reads the file.
class UnreadableProcessFileTest : public ProcessDataFileTest,
                                  public ::testing::WithParamInterface<bool> {};

TEST_P(UnreadableProcessFileTest, IsNotCountedAsReadNorWrittenOverAndIsReadAtTheNextPass) {
  const bool readBefore = GetParam();
  if (readBefore) {
    PutProcess(Body());
    Read();
  } else {
    data().Cv[1].CvProcessValue = 12.5f;
  }
  const common::ProcessData before = data();
  PutProcess(Body({{1, "15,0,000000.0000,0"}}));
  const std::vector<std::string> bytes = FileLines(".tv4");
  WhileUnreadable(".tv4", [&] { Read(); });
  EXPECT_EQ(state.Diagnostics.OpenFailed(), -1);
  EXPECT_EQ(state.Diagnostics.OutFileWaitText(),
            GeneralDate(env.clock.Now()) + InputTimeOutNote + context.PathOf(".tv4").string());
  EXPECT_EQ(data().Cv, before.Cv);
  EXPECT_EQ(data().Mv, before.Mv);
  EXPECT_EQ(data().Dv, before.Dv);
  WriteProcessDataFile(state, context);
  EXPECT_EQ(FileLines(".tv4"), bytes);
  Read();
  EXPECT_EQ(data().Cv[1].CvProcessValue, 15.0f);
  EXPECT_EQ(data().Mv[2].MvSetpointInitial, 4.0f);
}

INSTANTIATE_TEST_SUITE_P(Reads, UnreadableProcessFileTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "AfterAGoodRead" : "AtTheFirstRead");
});

TEST_F(ProcessDataFileTest, AFileDamagedAtEveryRewriteIsNotedAfterTheSixthFailure) {
  PutProcess(Body({{1, "5,x,0,0"}}));
  int rewrites = 0;
  env.clock.StartTimer(std::chrono::milliseconds(400), [&] {
    ++rewrites;
    PutProcess(Body({{1, std::string(rewrites % 2 + 1, '5') + ",x,0,0"}}));
  });
  env.dialogs.ExpectMessageText(
      Refusal(6, "Item 2 Of The Values Line Of CV CV1, x, Is Not A Number"));
  Read();
  EXPECT_EQ(state.Diagnostics.FileEofText(),
            GeneralDate(env.clock.Now()) + FileEofNote + context.PathOf(".tv4").string());
  EXPECT_NEAR(Elapsed(), 6.0, 0.2);
}

}  // namespace
}  // namespace torve::online::testing
