// "Configuration" and "Models": the counts a DMC file gives, the tag file and the step-response
// file byte for byte, the refusals, and the model section's failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "DmcFixture.h"
#include "TestFiles.h"
#include "torve/common/StepResponseFile.h"
#include "torve/testing/TestDataFolder.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/wizard/DmcConversion.h"

namespace torve::wizard::testing {
namespace {

// The registration file as it stands before a conversion. Registering a controller is expected to
// append one quoted, upper-case name padded to eight characters and to leave the first line as it
// is, so tests compare with this text plus that line.
const std::string kDatabase = "2\r\n'OLD     '\r\n'OLD     '\r\n";
const std::string kBlankName = "Controller Name Cannot Be Blank - Please Reenter";

// Binary mode keeps the CR LF line ends, which the byte-for-byte comparisons depend on. A file
// that cannot be opened gives an empty string.
std::string Golden(const std::string& file) {
  std::ifstream in(torve::testing::TestDataFolder() / file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The box for a failure inside the model section. Refusals made before that section is read are
// expected with the Exclamation box below instead.
ui::Message Stop(const std::string& text) {
  return {"TORVEWIZ", text, ui::Icon::Stop, ui::Buttons::OK};
}

ui::Message Exclamation(const std::string& text) {
  return {"TORVEWIZ", text, ui::Icon::Exclamation, ui::Buttons::OK};
}

// Gives each test its own folder, scripted dialogs and tag table. Configuration and Models share
// the table within a test, so a test that calls both runs them in the order a user would.
class DmcConversionTest : public ::testing::Test {
 protected:
  fs::testing::TempFolder offline;
  ui::ScriptedDialogs dialogs;
  common::TagTable table;
  std::vector<std::pair<int, std::string>> progress;
  // Stays -1 until Begin is called, which tells a run that never began from one that began with 0
  // dependents.
  int progressMax = -1;

  DmcConversionTest() {
    offline.Put("torvedbs.tvx", kDatabase);
    // The model file exists from the start because Job only rewrites it. A listing taken before
    // the first Job therefore equals one taken after a refusal that wrote nothing.
    offline.Put("dmc/model.mdl", "");
  }
  // A message that was scripted but never shown fails the test here, so the tests need no check of
  // their own at the end.
  ~DmcConversionTest() override { EXPECT_TRUE(dialogs.AllAnswered()); }

  DmcJob Job(const DmcFilePlan& plan, const std::string& name) {
    // The plan is written out anew for each job, so a test can pass different plans to
    // Configuration and Models.
    offline.Put("dmc/model.mdl", DmcFileText(plan));
    // The fixed time makes the written date and time predictable: 1778144703 seconds are 20580
    // days and 32703 seconds after the start of 1970, which gives 2026/05/07 09:05:03.
    return {offline / "dmc/model.mdl", offline.path(), name,
            ui::WallTime{} + std::chrono::seconds(1778144703), dialogs};
  }
  bool Configuration(const DmcFilePlan& plan, const std::string& name) {
    return ConvertDmcConfiguration(Job(plan, name), table);
  }
  bool Models(const DmcFilePlan& plan, const std::string& name) {
    DmcProgress watch;
    watch.Begin = [this](int max) { progressMax = max; };
    // Keeps the calls in the order they arrive, with the dependent's number counted from 1, so
    // tests can check both order and text.
    watch.DependentDone = [this](int cv, const std::string& notes) {
      progress.emplace_back(cv, notes);
    };
    return ConvertDmcModels(Job(plan, name), table, watch);
  }
  bool Exists(const std::string& relative) { return std::filesystem::exists(offline / relative); }
};

TEST_F(DmcConversionTest, ThreeByTwoGivesTheHandWrittenFiles) {
  EXPECT_TRUE(Configuration(ThreeByTwo(), "dmc1"));
  EXPECT_EQ(offline.Get("dmc1/dmc1.TV1"), Golden("dmc1.TV1"));
  EXPECT_EQ(offline.Get("torvedbs.tvx"), kDatabase + "'DMC1    '\r\n");
  EXPECT_TRUE(Models(ThreeByTwo(), "dmc1"));
  EXPECT_EQ(offline.Get("dmc1/dmc1.tw0"), Golden("dmc1.tw0"));
  // The same text as after Configuration: converting the models must not register the controller a
  // second time.
  EXPECT_EQ(offline.Get("torvedbs.tvx"), kDatabase + "'DMC1    '\r\n");
  EXPECT_EQ(progressMax, 2);
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "Notes: Model Transfer Completed For TOPTEMP         "},
      {2, "Notes: Model Transfer Completed For BOTTOMQ         "}};
  EXPECT_EQ(progress, expected);
  // The full listing also proves that no temporary or extra file is left behind.
  EXPECT_EQ(offline.Listing(), (std::set<std::string>{"torvedbs.tvx", "dmc", "dmc/model.mdl",
                                                      "dmc1", "dmc1/dmc1.TV1", "dmc1/dmc1.tw0"}));
}

// One set of header counts with the result expected from it. The first 25 independents become MVs
// and the rest DVs, so 35 independents and 2 dependents give 25 MVs, 10 DVs, 2 CVs and 37 tags.
struct MappingCase {
  const char* what;
  int nIndep, nDep, nCoef;
  bool withinLimits;
  DmcCounts counts;                   // when within the limits
  std::vector<std::string> messages;  // the count checks' messages; none: the file is written
  // Holds MVs, DVs and CVs in that order, and ends with the moves per MV: 2 for 25 MVs, 5 for 3
  // MVs.
  std::string countsLine;             // line 4 of the written tag file
};

// Does not derive from DmcConversionTest, so the test body makes its own folder, table and dialogs
// and must check AllAnswered itself.
class DmcMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(DmcMapping, CountsGiveTagsRefusalsOrCountMessages) {
  const MappingCase& c = GetParam();
  fs::testing::TempFolder offline;
  offline.Put("torvedbs.tvx", kDatabase);
  DmcFilePlan plan;
  // A negative count cannot size a list, so the plan gets no variables while the counts text still
  // carries the negative number.
  plan.independents = Variables("I", std::max(c.nIndep, 0));
  plan.dependents = Variables("C", std::max(c.nDep, 0));
  // Keeps the generated file small for a count such as 70000 and possible for 0. The true number
  // goes into plan.counts; 480 and 481 pass through unchanged.
  plan.nCoef = std::clamp(c.nCoef, 1, 500);
  plan.counts =
      std::to_string(c.nIndep) + "," + std::to_string(c.nDep) + "," + std::to_string(c.nCoef);
  offline.Put("m.mdl", DmcFileText(plan));
  ui::ScriptedDialogs dialogs;
  common::TagTable table;
  const DmcJob job{offline / "m.mdl", offline.path(), "NEW", ui::WallTime{}, dialogs};

  EXPECT_EQ(WithinDmcLimits({c.nIndep, c.nDep, c.nCoef}), c.withinLimits);
  // Counts outside the limits are refused before the controller folder is made, and nothing
  // further can be checked for them.
  if (!c.withinLimits) {
    dialogs.ExpectMessage(Exclamation(DmcLimitsText()));
    EXPECT_FALSE(ConvertDmcConfiguration(job, table));
    EXPECT_FALSE(std::filesystem::exists(offline / "NEW"));
    EXPECT_TRUE(dialogs.AllAnswered());
    return;
  }
  EXPECT_EQ(CountsOf({c.nIndep, c.nDep, c.nCoef}), c.counts);
  // The order matters when both counts are zero: the message about CVs is expected before the one
  // about MVs.
  for (const std::string& message : c.messages) dialogs.ExpectMessage(Exclamation(message));
  // A count message does not make the conversion fail. The folder is still made and the table
  // filled, but no tag file is written and nothing is registered.
  EXPECT_TRUE(ConvertDmcConfiguration(job, table));
  EXPECT_TRUE(dialogs.AllAnswered());
  EXPECT_TRUE(std::filesystem::is_directory(offline / "NEW"));
  EXPECT_EQ(table.NumTags, c.counts.NumTags);
  // MVs first, then CVs, then DVs; the inputs are the MVs, then the DVs.
  for (int i = 1; i <= c.counts.NumMV; ++i) {
    // Tags, InputNames and OutputNames are all used from index 1. With 26 independents and 2
    // dependents, tags 1 to 25 are MVs, 26 and 27 are CVs and 28 is the DV.
    EXPECT_EQ(table.Tags[i].TagName, common::PadName("I" + std::to_string(i)));
    EXPECT_EQ(table.InputNames[i], table.Tags[i].TagName);
    EXPECT_EQ(table.Tags[i].TagEconFlag, 'X');
  }
  for (int i = 1; i <= c.counts.NumCV; ++i) {
    EXPECT_EQ(table.Tags[c.counts.NumMV + i].TagName, common::PadName("C" + std::to_string(i)));
    EXPECT_EQ(table.OutputNames[i], table.Tags[c.counts.NumMV + i].TagName);
    EXPECT_EQ(table.Tags[c.counts.NumMV + i].TagQualityFlag, 'X');
  }
  for (int i = 1; i <= c.counts.NumDV; ++i) {
    const common::Tag& tag = table.Tags[c.counts.NumMV + c.counts.NumCV + i];
    // The DVs carry on the numbering of the independents after the last MV, so the first one is
    // I26 and it also stands at InputNames[26].
    EXPECT_EQ(tag.TagName, common::PadName("I" + std::to_string(kDmcMaxMVs + i)));
    EXPECT_EQ(table.InputNames[c.counts.NumMV + i], tag.TagName);
    EXPECT_EQ(tag.TagDvFlag, 'X');
  }
  if (c.messages.empty()) {
    const std::string written = offline.Get("NEW/NEW.TV1");
    std::istringstream lines(written);
    std::string line;
    for (int i = 0; i < 4; ++i) std::getline(lines, line);
    // getline removes only the line feed, so the carriage return is still at the end of the line.
    EXPECT_EQ(line, c.countsLine + "\r");
    EXPECT_EQ(offline.Get("torvedbs.tvx"), kDatabase + "'NEW     '\r\n");
  } else {
    EXPECT_FALSE(std::filesystem::exists(offline / "NEW/NEW.TV1"));
    EXPECT_EQ(offline.Get("torvedbs.tvx"), kDatabase);
  }
}

const std::string kCvCount = "NUMBER OF QUALITY/TARGET TAGS EXCEED 40 OR IS ZERO";
const std::string kMvCount = "NUMBER OF SETPOINT/ECONOMIC TAGS EXCEED 25 OR IS ZERO";

// Most cases stand in pairs on either side of a limit: 35 and 36 independents, 40 and 41
// dependents, 480 and 481 coefficients. 25 and 26 independents show where the first DV appears. A
// zero count of variables is within the limits but brings a count message, while zero coefficients
// are refused.
INSTANTIATE_TEST_SUITE_P(
    Counts, DmcMapping,
    ::testing::Values(MappingCase{"Indep25", 25, 2, 7, true, {25, 0, 2, 27}, {}, "25,0,2,15,2"},
                      MappingCase{"Indep26", 26, 2, 7, true, {25, 1, 2, 28}, {}, "25,1,2,15,2"},
                      MappingCase{"Indep35", 35, 2, 7, true, {25, 10, 2, 37}, {}, "25,10,2,15,2"},
                      MappingCase{"Indep36", 36, 2, 7, false, {}, {}, ""},
                      MappingCase{"Indep0", 0, 2, 7, true, {0, 0, 2, 2}, {kMvCount}, ""},
                      MappingCase{"IndepNegative", -1, 2, 7, false, {}, {}, ""},
                      MappingCase{"Dep0", 3, 0, 7, true, {3, 0, 0, 3}, {kCvCount}, ""},
                      MappingCase{
                          "NoCounts", 0, 0, 7, true, {0, 0, 0, 0}, {kCvCount, kMvCount}, ""},
                      MappingCase{"Dep40", 3, 40, 7, true, {3, 0, 40, 43}, {}, "3,0,40,15,5"},
                      MappingCase{"Dep41", 3, 41, 7, false, {}, {}, ""},
                      MappingCase{"Coef480", 3, 2, 480, true, {3, 0, 2, 5}, {}, "3,0,2,15,5"},
                      MappingCase{"Coef481", 3, 2, 481, false, {}, {}, ""},
                      MappingCase{"Coef0", 3, 2, 0, false, {}, {}, ""},
                      MappingCase{"Coef70000", 3, 2, 70000, false, {}, {}, ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DmcMovesPerMv, FallsWithTheNumberOfMvs) {
  // Both ends of each step are listed: 5 moves up to 7 MVs, 4 for 8 and 9, 3 for 10 and 11, and 2
  // from 12 on.
  const std::pair<int, int> cases[] = {{1, 5},  {7, 5},  {8, 4},  {9, 4},
                                       {10, 3}, {11, 3}, {12, 2}, {25, 2}};
  for (const auto& [numMV, moves] : cases) EXPECT_EQ(DmcMovesPerMv(numMV), moves) << numMV;
}

TEST_F(DmcConversionTest, DependentsOutOfTagOrderAreConvertedUnderTheNamesRead) {
  DmcFilePlan plan;
  plan.independents = Variables("I", 2);
  plan.dependents = Variables("C", 2);
  plan.nCoef = 6;
  plan.blocks = GeneratedBlocks(plan);
  // Blocks now come as C2 then C1, and the next line also turns round the two responses inside the
  // C2 block. A converter that paired blocks with tag lines by position would give wrong names.
  std::swap(plan.blocks[0], plan.blocks[1]);
  std::swap(plan.blocks[0].responses[0], plan.blocks[0].responses[1]);
  // Models needs the controller's folder, and Configuration is not run here, so a file is put
  // there to create it.
  offline.Put("NEW/keep", "");
  EXPECT_TRUE(Models(plan, "NEW"));
  const auto read =
      common::ReadStepResponseFile(offline.Get("NEW/NEW.tw0"), common::NameColumns::Quoted);
  ASSERT_TRUE(read.Complete);
  ASSERT_EQ(read.Data.Models.size(), 4u);
  // The written models follow the order of the blocks in the DMC file, not that of the tag lines.
  const std::pair<std::string, std::string> names[] = {
      {"C2", "I2"}, {"C2", "I1"}, {"C1", "I1"}, {"C1", "I2"}};
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(read.Data.Models[m].CvName, common::PadName(names[m].first)) << m;
    EXPECT_EQ(read.Data.Models[m].InputName, common::PadName(names[m].second)) << m;
  }
  // C2's response to I2: 2 + 0.2 + j / 100.
  EXPECT_FLOAT_EQ(read.Data.Models[0].Ordinates[5], 2.25f);
  // The progress notes follow the tag lines instead: the first names C1 although the C2 block is
  // read first.
  EXPECT_EQ(progress[0].second, "Notes: Model Transfer Completed For C1              ");
}

// A name in the model section must equal a tag name exactly, including case, so i2 does not match
// I2. The message begins with the note of the last dependent completed. The second case fails
// within the first block, so it has no such note.
TEST_F(DmcConversionTest, ANameMatchingNoTagLineAbortsAndKeepsTheEarlierFile) {
  DmcFilePlan plan;
  plan.independents = Variables("I", 2);
  plan.dependents = Variables("C", 3);
  plan.blocks = GeneratedBlocks(plan);
  offline.Put("NEW/NEW.tw0", "EARLIER");
  const struct {
    std::function<void(DmcFilePlan&)> change;
    std::string message;
  } cases[] = {
      {[](DmcFilePlan& s) { s.blocks[2].dependent = "C9"; },
       "Model Transfer Completed For C2              " + std::string(kDmcCorruptText)},
      {[](DmcFilePlan& s) { s.blocks[0].responses[1].independent = "i2"; }, kDmcCorruptText},
      {[](DmcFilePlan& s) { s.blocks[2].responses[0].independent = "i1"; },
       "Model Transfer Completed For C2              " + std::string(kDmcCorruptText)},
  };
  for (const auto& c : cases) {
    DmcFilePlan changed = plan;
    c.change(changed);
    dialogs.ExpectMessage(Stop(c.message));
    EXPECT_FALSE(Models(changed, "NEW"));
    // The earlier contents must survive a failure, even one in the third block after two
    // dependents were completed.
    EXPECT_EQ(offline.Get("NEW/NEW.tw0"), "EARLIER");
  }
}

// The number (from 1) of the first line of `text` that holds `item`.
int LineHolding(const std::string& text, const std::string& item) {
  const std::size_t at = text.find(item);
  // Counts the line feeds before the match, so an item on the first line gives 1.
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

TEST_F(DmcConversionTest, AModelSectionThatCannotBeReadNamesTheFieldAndKeepsTheEarlierFile) {
  DmcFilePlan notANumber = ThreeByTwo();
  // The indexes start at 0 but the message counts from 1, so coefficients[3] of the second block
  // is reported as coefficient 4 of BOTTOMQ.
  notANumber.blocks[1].responses[2].coefficients[3] = "1.5x";
  // Found from the generated text rather than written as a number, so the expected line follows
  // the layout of the fixture.
  const int badLine = LineHolding(DmcFileText(notANumber), "1.5x");
  DmcFilePlan cut = ThreeByTwo();
  cut.keepLines = 30;  // ends after the first two coefficients of TOPTEMP to REFLUX
  const struct {
    DmcFilePlan plan;
    std::string message;
  } cases[] = {
      {notANumber, "Error # 13\n\rError Description: Type mismatch\n\rLine " +
                       std::to_string(badLine) +
                       ": Coefficient 4 Of The Response Of BOTTOMQ To REFLUX\n\r" +
                       std::string(kDmcCorruptText)},
      {cut,
       "Error # 62\n\rError Description: Input past end of file\n\rThe File Ends Before "
       "Coefficient 3 Of The Response Of TOPTEMP To REFLUX\n\r" +
           std::string(kDmcCorruptText)},
  };
  // Also creates the folder without which Models would refuse before reading the model section.
  offline.Put("dmc1/dmc1.tw0", "EARLIER");
  for (const auto& c : cases) {
    dialogs.ExpectMessage(Stop(c.message));
    EXPECT_FALSE(Models(c.plan, "dmc1"));
    EXPECT_EQ(offline.Get("dmc1/dmc1.tw0"), "EARLIER");
  }
}

TEST_F(DmcConversionTest, NoDependentsGiveAModelFileOfItsHeaderOnly) {
  DmcFilePlan plan;
  plan.independents = Variables("I", 2);
  dialogs.ExpectMessage(Exclamation(kCvCount));
  // Succeeds despite the message and creates the folder, which is what lets Models run below. The
  // tag file and the registration are both left out.
  EXPECT_TRUE(Configuration(plan, "NEW"));
  EXPECT_FALSE(Exists("NEW/NEW.TV1"));
  EXPECT_EQ(offline.Get("torvedbs.tvx"), kDatabase);
  EXPECT_TRUE(Models(plan, "NEW"));
  EXPECT_EQ(offline.Get("NEW/NEW.tw0"),
            "\"NEW     \"\r\n\"2026/05/07\"\r\n\"09:05:03\"\r\n7,1,60\r\n");
  // Begin is still called, with 0, so the value differs from the initial -1.
  EXPECT_EQ(progressMax, 0);
}

// Each name goes through both conversions, because each has to check it for itself. A name made
// only of spaces counts as blank, and the other messages quote the name as it was entered.
TEST_F(DmcConversionTest, NamesThatCannotNameTheControllerAreRefusedBeforeAnythingIsRegistered) {
  const auto before = offline.Listing();
  const struct {
    std::string name;
    std::string message;
  } cases[] = {{"", kBlankName},
               {"   ", kBlankName},
               {"../x", "Controller Name ../x - Syntax Not Correct, Please Reenter"},
               {"a.b", "Controller Name a.b - Syntax Not Correct, Please Reenter"},
               {"a\"b", "Controller Name a\"b - Syntax Not Correct, Please Reenter"},
               {"a*b", "Controller Name a*b - Syntax Not Correct, Please Reenter"},
               {"a|b:", "Controller Name a|b: - Syntax Not Correct, Please Reenter"}};
  for (const auto& c : cases) {
    dialogs.ExpectMessageText(c.message);
    EXPECT_FALSE(Configuration(ThreeByTwo(), c.name)) << c.name;
    dialogs.ExpectMessageText(c.message);
    EXPECT_FALSE(Models(ThreeByTwo(), c.name)) << c.name;
  }
  EXPECT_EQ(offline.Listing(), before);
}

// A change that spoils ThreeByTwo, with the line, counted from 1, and the text that the refusal
// must name.
struct TagFaultCase {
  const char* what;
  std::function<void(DmcFilePlan&)> change;
  int line;
  std::string fault;
};

class DmcTagFaultTest : public DmcConversionTest,
                        public ::testing::WithParamInterface<TagFaultCase> {};

// ThreeByTwo's independents stand on lines 7 to 9, its dependents on lines 10 and 11, and its model
// section begins on line 12. A tag line the controller files cannot carry, or counts that do not
// match the tag lines, are refused naming the line before any folder, file or registration.
TEST_P(DmcTagFaultTest, IsRefusedNamingTheLineBeforeAnythingIsWritten) {
  const TagFaultCase& c = GetParam();
  DmcFilePlan plan = ThreeByTwo();
  c.change(plan);
  const auto before = offline.Listing();
  const std::string message = "DMC File model.mdl, Line " + std::to_string(c.line) + ": " +
                              c.fault + "\n\rNothing Converted - Please Correct The DMC File";
  dialogs.ExpectMessage(Exclamation(message));
  EXPECT_FALSE(Configuration(plan, "NEW"));
  // Without a folder Models would refuse with a different message, so one is made here to let it
  // reach the tag lines.
  offline.Put("NEW/keep", "");
  dialogs.ExpectMessage(Exclamation(message));
  EXPECT_FALSE(Models(plan, "NEW"));
  // Removes the folder the test itself made, so that the listing can be compared with the earlier
  // one.
  std::filesystem::remove_all(offline / "NEW");
  auto after = offline.Listing();
  EXPECT_EQ(after, before);
  EXPECT_EQ(offline.Get("torvedbs.tvx"), kDatabase);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DmcTagFaultTest,
    ::testing::Values(
        TagFaultCase{"BlankName", [](DmcFilePlan& p) { p.independents[1].name = ""; }, 8,
                     "Tag Name Is Blank"},
        TagFaultCase{"RepeatedName", [](DmcFilePlan& p) { p.dependents[0].name = "feed"; }, 10,
                     "Tag Name feed Is Repeated"},
        TagFaultCase{"QuoteInName", [](DmcFilePlan& p) { p.independents[2].name = "REF\"LUX"; }, 9,
                     "Tag Name REF\"LUX Is Not Valid (A-Z, 0-9, _, - and : Only)"},
        TagFaultCase{"CommaInName", [](DmcFilePlan& p) { p.dependents[1].name = "BOTTOM,Q"; }, 11,
                     "Tag Name BOTTOM,Q Is Not Valid (A-Z, 0-9, _, - and : Only)"},
        TagFaultCase{"OneIndependentTooMany", [](DmcFilePlan& p) { p.counts = "4,2,7"; }, 12,
                     "Tag Name Is Blank"},
        TagFaultCase{"OneIndependentTooFew", [](DmcFilePlan& p) { p.counts = "2,2,7"; }, 11,
                     "The Counts Do Not Match The Tag Lines (No Dependent's Model Begins Here)"},
        TagFaultCase{"OneDependentTooMany", [](DmcFilePlan& p) { p.counts = "3,3,7"; }, 12,
                     "Tag Name Is Blank"},
        TagFaultCase{"OneDependentTooFew", [](DmcFilePlan& p) { p.counts = "3,1,7"; }, 11,
                     "The Counts Do Not Match The Tag Lines (No Dependent's Model Begins Here)"}),
    [](const auto& info) { return std::string(info.param.what); });

// Only Configuration creates the folder; Models must refuse and leave it absent. The message gives
// the full path with the name as entered.
TEST_F(DmcConversionTest, ModelsRefusesAControllerWithoutItsFolder) {
  dialogs.ExpectMessage(Exclamation("Controller Folder " + (offline / "dmc1").string() +
                                    " Not Found - Please Create The Configuration First"));
  EXPECT_FALSE(Models(ThreeByTwo(), "dmc1"));
  EXPECT_EQ(offline.Get("torvedbs.tvx"), kDatabase);
  EXPECT_FALSE(Exists("dmc1"));
}

// Cancel must leave both the earlier tag file and the registration untouched, while OK replaces
// the tag file. The question shows DMC1 although the folder keeps the name as entered.
TEST_F(DmcConversionTest, AnExistingFolderIsAskedAboutInUpperCase) {
  offline.Put("dmc1/dmc1.TV1", "EARLIER");
  dialogs.ExpectMessageText("Controller Name DMC1 Already Exists - Continue", ui::Answer::Cancel);
  EXPECT_FALSE(Configuration(ThreeByTwo(), "dmc1"));
  EXPECT_EQ(offline.Get("dmc1/dmc1.TV1"), "EARLIER");
  EXPECT_EQ(offline.Get("torvedbs.tvx"), kDatabase);
  dialogs.ExpectMessageText("Controller Name DMC1 Already Exists - Continue", ui::Answer::OK);
  EXPECT_TRUE(Configuration(ThreeByTwo(), "dmc1"));
  EXPECT_EQ(offline.Get("dmc1/dmc1.TV1"), Golden("dmc1.TV1"));
}

TEST_F(DmcConversionTest, EachButtonReadsAndTestsTheFileAgain) {
  // The folder exists so that Models gets as far as the file. Configuration is not expected to ask
  // about the existing folder, which shows that the file is tested before that question.
  offline.Put("dmc1/keep", "");
  const auto before = offline.Listing();
  DmcFilePlan large = ThreeByTwo();
  large.counts = "36,2,7";
  DmcFilePlan cut = ThreeByTwo();
  cut.keepLines = 8;  // ends inside the tag lines
  const std::string cutText =
      "Error # 62\n\rError Description: Input past end of file\n\r"
      "The File Ends Before The Tag Line Of Independent 3\n\r"
      "DMI File model.mdl May Be Corrupted/Incomplete";
  DmcFilePlan noCounts = ThreeByTwo();
  noCounts.keepLines = 2;  // the title and the text
  dialogs.ExpectMessage(
      Exclamation("Error # 62\n\rError Description: Input past end of file\n\r"
                  "The File Ends Before The Count Of Independents\n\r"
                  "DMI File model.mdl May Be Corrupted/Incomplete"));
  EXPECT_FALSE(Configuration(noCounts, "dmc1"));
  dialogs.ExpectMessage(Exclamation(DmcLimitsText()));
  EXPECT_FALSE(Configuration(large, "dmc1"));
  dialogs.ExpectMessage(Exclamation(DmcLimitsText()));
  EXPECT_FALSE(Models(large, "dmc1"));
  dialogs.ExpectMessage(Exclamation(cutText));
  EXPECT_FALSE(Configuration(cut, "dmc1"));
  dialogs.ExpectMessage(Exclamation(cutText));
  EXPECT_FALSE(Models(cut, "dmc1"));
  DmcJob none = Job(ThreeByTwo(), "dmc1");
  // An empty path is answered with a request to select a file, not with a file error.
  none.dmcFile.clear();
  dialogs.ExpectMessage(Exclamation("No DMC Model File Selected - Please Select One"));
  EXPECT_FALSE(ConvertDmcConfiguration(none, table));
  dialogs.ExpectMessage(Exclamation("No DMC Model File Selected - Please Select One"));
  EXPECT_FALSE(ConvertDmcModels(none, table, {}));
  EXPECT_EQ(offline.Listing(), before);
}

// Other tests take their expected text from DmcLimitsText itself, so the wording and its numbers
// are checked only here.
TEST(DmcLimitsText, NamesEveryLimit) {
  EXPECT_EQ(DmcLimitsText(),
            "Controller Size or Model Length Too Large - Aborting\n\rMax Size is: 25 MV; 40 CV; "
            "10 DV\n\rMax Model Length = 480 coefficients");
}

}  // namespace
}  // namespace torve::wizard::testing
