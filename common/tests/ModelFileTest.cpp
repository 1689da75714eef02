// Reading and writing the model file.

#include <gtest/gtest.h>

#include <filesystem>

#include "ControllerFixture.h"
#include "torve/common/FileError.h"
#include "torve/common/Messages.h"
#include "torve/common/ModelFile.h"

namespace torve::common::testing {
namespace {

const std::string kModelHeader =
    CrLfLines({"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\"", "' '"});
// Shown when a horizon is cut to 480, whether it came from the file or was already in memory. The
// text is compared in full, so a change of wording in the reader must be made here too.
const ui::Message Truncating{"TORVE",
                             "HORIZON TIME IN MODEL FILE .TV2 EXCEEDS 480 MINUTES - TRUNCATING",
                             ui::Icon::Exclamation, ui::Buttons::OK};

// GoogleTest builds the fixture anew for each test, so nothing passes from one test to the next.
// Within a test the cases of a loop share these members, and a value one case leaves is there when
// the next begins.
class ModelFileTest : public ControllerTest {
 protected:
  // The names in a file are looked up in this table. The expected indexes rest on its order: AI201
  // is CV 1, FIC101 is input 1 and TI301 is input 3.
  TagTable tags = FixtureTags();
  ModelData model;
  FileStamp stamp;
};

struct HorizonLineCase {
  std::string line;
  int horizon, aux, interval;
  // True when the case must show the truncation message, which is then scripted before the read.
  bool truncated;
};

TEST_F(ModelFileTest, HorizonLine) {
  // An interval that is absent, 0 or negative becomes 60. A whole number may be written as 60.0,
  // 1e0 or 3E1. A horizon of 480 is at the limit and passes without the message, while 600 is cut
  // to 480 with it.
  const HorizonLineCase cases[] = {
      {"600,0,60", 480, 0, 60, true},    {"60,0", 60, 0, 60, false},
      {"60,0,0", 60, 0, 60, false},      {"120,3,30", 120, 3, 30, false},
      {"60,0,-5", 60, 0, 60, false},     {"60.0,1e0,3E1", 60, 1, 30, false},
      {"480,0,450", 480, 0, 450, false},
  };
  // The model is not reset between cases. The interval -5 follows a case that left 30, so the 60
  // expected there comes from the read and not from a leftover.
  for (const auto& c : cases) {
    Put(".tv2", kModelHeader + CrLfLines({c.line}));
    // Each case has its own script, so a message that was expected and not shown is charged to the
    // right line.
    ui::ScriptedDialogs answers;
    if (c.truncated) answers.ExpectMessage(Truncating);
    ASSERT_EQ(
        ReadModelFile(ControllerFiles{folder.path(), "TEST", answers, clock}, tags, model, stamp),
        ReadResult::Read);
    EXPECT_EQ(model.ModelHorizon, c.horizon) << c.line;
    EXPECT_EQ(model.ModelHorizonAux, c.aux) << c.line;
    EXPECT_EQ(model.DataInterval, c.interval) << c.line;
    EXPECT_TRUE(answers.AllAnswered()) << c.line;
  }
}

// A missing file is no failure: the reader creates it and returns Read. The pair tables go back to
// their defaults, but horizon and interval stay as they were in memory, apart from the cut to 480.
TEST_F(ModelFileTest, MissingFileIsCreatedAndKeepsHorizonAndInterval) {
  model = FixtureModel();
  // Above the limit on purpose: a horizon kept from memory goes through the same cut, and shows
  // the same message, as one read from a file.
  model.ModelHorizon = 600;  // from an earlier file
  // Differs from 60, the interval a short horizon line gives, so a kept value can be told from a
  // default.
  model.DataInterval = 30;
  dialogs.ExpectMessage(Truncating);
  ASSERT_EQ(ReadModelFile(Files(), tags, model, stamp), ReadResult::Read);
  EXPECT_EQ(model.ModelHorizon, 480);
  EXPECT_EQ(model.DataInterval, 30);
  EXPECT_EQ(model.ModelParams, ModelData().ModelParams);
  EXPECT_EQ(model.ModelSource, ModelData().ModelSource);
  EXPECT_TRUE(std::filesystem::exists(folder / "TEST.tv2"));
  EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(ModelFileTest, PairsOfUnknownNamesAreDroppedAndABlankLineEndsThem) {
  // The pair of GONE is skipped together with its values line, so the names line after it is still
  // read as names. The line of three blanks ends the list, and the PI203 pair behind it is never
  // taken.
  Put(".tv2",
      kModelHeader + CrLfLines({"50,0,60", "'GONE            ','FIC101          ',' '", "9,9,9",
                                "'AI201           ','FIC101          ','2'", "1.5,10,5",
                                "'AI201           ','TI301           ','Z'", "7,8,9", "   ",
                                "'PI203           ','FIC101          ',' '", "3,3,3"}));
  ASSERT_EQ(ReadModelFile(Files(), tags, model, stamp), ReadResult::Read);
  // The three values of the file go to elements 1 to 3, the gain, time constant and dead time;
  // element 0 stays 0.
  EXPECT_EQ(model.ModelParams[1][1], (std::array<float, 4>{0, 1.5f, 10, 5}));
  EXPECT_EQ(model.ModelSource[1][1], '2');
  EXPECT_EQ(model.ModelParams[1][3], (std::array<float, 4>{0, 7, 8, 9}));
  EXPECT_EQ(model.ModelSource[1][3], 'Z');
  // Would hold 3, 3, 3 if reading went on after the blank line.
  EXPECT_EQ(model.ModelParams[3][1], (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(stamp, (FileStamp{"2026/05/07", "09:05:03"}));
}

// A names line whose items stand otherwise than in their columns is refused, naming its line and
// item: read by column it would give other names than the library's list reading.
TEST_F(ModelFileTest, ANamesLineOutOfItsColumnsIsRefusedNamingLineAndItem) {
  // The item is the first one out of place. A blank before a quote shifts item 2 or 3, a name of
  // 15 characters instead of 16 makes item 1 wrong, and anything behind the third item, even a
  // lone comma, counts as item 4.
  const struct {
    const char* line;
    int item;
  } cases[] = {
      {"'AI201           ', 'FIC101          ',' '", 2},
      {"'AI201           ','FIC101          ', '2'", 3},
      {"'AI201          ','FIC101          ',' '", 1},
      {"'AI201           ','FIC101          ',' ','x'", 4},
      {"'AI201           ','FIC101          ','2',", 4},
  };
  for (const auto& c : cases) {
    Put(".tv2", kModelHeader + CrLfLines({"50,0,60", "'AI201           ','TI301           ','Z'",
                                          "7,8,9", c.line, "1.5,10,5"}));
    ui::ScriptedDialogs answers;
    answers.ExpectMessage({"TORVE",
                           "File " + (folder / "TEST.tv2").string() + ", Line 8: Item " +
                               std::to_string(c.item) + ModelNamesLineReason + NotReadText,
                           ui::Icon::Exclamation, ui::Buttons::OK});
    EXPECT_EQ(
        ReadModelFile(ControllerFiles{folder.path(), "TEST", answers, clock}, tags, model, stamp),
        ReadResult::Failed)
        << c.line;
    EXPECT_TRUE(answers.AllAnswered()) << c.line;
  }
}

// A model file that one program would take otherwise than another is refused by all of them:
// the message names the file, the line and the item, and the tables stay as they were.
struct RefusedModelCase {
  // Names the case in the failure output.
  const char* what;
  std::vector<std::string> lines;  // after the header and line 4
  std::string refusal;             // after "File <path>, "
};

TEST_F(ModelFileTest, AFileOutOfItsFormIsRefusedNamingLineAndItem) {
  const std::string names = "'AI201           ','FIC101          ',' '";
  // Each text must match to the letter. Horizon 60.4 is refused although 60.0 is taken, and the
  // range ends at 32767, the largest signed 16-bit number. A values line is named with the line of
  // its pair, so both can be found in the file.
  const RefusedModelCase cases[] = {
      {"horizon not whole",
       {"60.4,0,60"},
       "Line 5: Item 1 Of The Horizon Line, 60.4, Is Not A Whole Number"},
      {"text after the horizon",
       {"60x,0,60"},
       "Line 5: Item 1 Of The Horizon Line, 60x, Is Not A Whole Number"},
      {"interval with its unit",
       {"90,1,45 s"},
       "Line 5: The Horizon Line Holds 4 Items Where It Takes 2 To 3"},
      {"horizon alone", {"90"}, "Line 5: The Horizon Line Holds 1 Items Where It Takes 2 To 3"},
      {"negative horizon",
       {"-60,0,60"},
       "Line 5: Item 1 Of The Horizon Line, -60, Is Not From 0 To 32767"},
      {"horizon beyond 16 bits",
       {"70000,0,60"},
       "Line 5: Item 1 Of The Horizon Line, 70000, Is Not From 0 To 32767"},
      {"gain not a number",
       {"50,0,60", names, "1.5,abc,5"},
       "Line 7: Item 2 Of The Values Line Of The Pair Of Line 6, abc, Is Not A Number"},
      {"a value more",
       {"50,0,60", names, "1.5,10,5,7"},
       "Line 7: The Values Line Of The Pair Of Line 6 Holds 4 Items Where It Takes 3"},
      {"a value less",
       {"50,0,60", names, "1.5,10"},
       "Line 7: The Values Line Of The Pair Of Line 6 Holds 2 Items Where It Takes 3"},
      {"values between blanks",
       {"50,0,60", names, "1.5 10 5"},
       "Line 7: The Values Line Of The Pair Of Line 6 Is Not Three Numbers Separated By Two "
       "Commas"},
      {"a comma after the values",
       {"50,0,60", names, "1.5,10,5,"},
       "Line 7: The Values Line Of The Pair Of Line 6 Is Not Three Numbers Separated By Two "
       "Commas"},
      {"no values line",
       {"50,0,60", names},
       "Line 7: The File Ends Before The Values Line Of The Pair Of Line 6"},
      {"lower-case CV name",
       {"50,0,60", "'ai201           ','FIC101          ',' '", "1,2,3"},
       "Line 6: Item 1 Of The Model Names Line, ai201, Differs Only In Case From The Tag AI201"},
      {"lower-case input name",
       {"50,0,60", "'AI201           ','fic101          ',' '", "1,2,3"},
       "Line 6: Item 2 Of The Model Names Line, fic101, Differs Only In Case From The Tag FIC101"},
      {"lower-case source",
       {"50,0,60", "'AI201           ','FIC101          ','z'", "1,2,3"},
       "Line 6: Item 3 Of The Model Names Line, z, Is Not ' ', 'Z' Or '0' To '3'"},
      {"a pair named twice",
       {"50,0,60", names, "1,2,3", names, "4,5,6"},
       "Line 8: Names Again The Pair Of Line 6"},
  };
  for (const auto& c : cases) {
    std::string body = kModelHeader;
    for (const auto& line : c.lines) body += line + "\r\n";
    Put(".tv2", body);
    // Starts from a filled model, so that tables which were cleared would be noticed as well as
    // tables which were changed.
    model = FixtureModel();
    const ModelData before = model;
    ui::ScriptedDialogs answers;
    answers.ExpectMessage(
        {"TORVE", "File " + (folder / "TEST.tv2").string() + ", " + c.refusal + " - Not Read",
         ui::Icon::Exclamation, ui::Buttons::OK});
    EXPECT_EQ(
        ReadModelFile(ControllerFiles{folder.path(), "TEST", answers, clock}, tags, model, stamp),
        ReadResult::Failed)
        << c.what;
    EXPECT_TRUE(answers.AllAnswered()) << c.what;
    EXPECT_EQ(model.ModelParams, before.ModelParams) << c.what;
    EXPECT_EQ(model.ModelHorizon, before.ModelHorizon) << c.what;
    // A refused file is not rewritten or replaced by a new one.
    EXPECT_EQ(Get(".tv2"), body) << c.what;
  }
}

TEST_F(ModelFileTest, WriterFollowsThePresentNameLists) {
  model = FixtureModel();
  // With a current file of '0' the horizon comes from the .tw0 file put below, so 150 is expected
  // in the written file.
  model.CurrentModelFile = '0';
  folder.Put("TEST.tw0", CrLfLines({"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\"", "150,0,60"}));
  tags.NumDV = 0;  // the DV has gone: its pairs are not written
  WriteModelFile(Files(), tags, model, ModelFileSelection{}, stamp);
  const std::string written = Get(".tv2");
  // The first four lines are as long as kModelHeader, since '0' takes the place of ' '. The 10
  // more are the eight characters of 150,0,60 and its CR and LF.
  EXPECT_EQ(written.substr(0, kModelHeader.size() + 10),
            CrLfLines({"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\"", "'0'", "150,0,60"}));
  EXPECT_EQ(written.find("TI301"), std::string::npos);
  // A new model, so the values compared below can only have come from the file.
  ModelData back;
  ASSERT_EQ(ReadModelFile(Files(), tags, back, stamp), ReadResult::Read);
  EXPECT_EQ(back.ModelParams[2][1], model.ModelParams[2][1]);
  EXPECT_EQ(back.CurrentModelFile, '0');
}

// Gains, time constants and dead times are written so that they read back as the same floats,
// also those seven significant digits do not carry.
TEST_F(ModelFileTest, ParametersReadBackExactly) {
  model = FixtureModel();
  // Sets the pair of the given CV with input 1. Seven significant digits would turn -1.00000012
  // into -1, and 0.123456789 and 1/3 would also come back as other floats; nine digits are enough
  // for any float.
  const auto set = [&](int cv, float gain, float tau, float delay) {
    model.ModelParams[cv][1][ModelGain] = gain;
    model.ModelParams[cv][1][ModelTau] = tau;
    model.ModelParams[cv][1][ModelDelay] = delay;
  };
  set(1, 2147483648.0f, 0.123456789f, 16777216.0f);
  set(2, -1.00000012f, 3.0e-38f, 1.0f / 3.0f);
  WriteModelFile(Files(), tags, model, ModelFileSelection{}, stamp);
  ModelData back;
  ASSERT_EQ(ReadModelFile(Files(), tags, back, stamp), ReadResult::Read);
  // Compared for equality, without a tolerance, since the rule is the same float and not a near
  // one.
  EXPECT_EQ(back.ModelParams[1][1], model.ModelParams[1][1]);
  EXPECT_EQ(back.ModelParams[2][1], model.ModelParams[2][1]);
}

TEST_F(ModelFileTest, DataIntervalIsReadWithoutChangingAnything) {
  const auto path = folder / "OTHER" / "OTHER.tv2";
  // A missing file gives no value and creates neither file nor folder, unlike ReadModelFile, which
  // creates the file.
  EXPECT_EQ(ReadModelDataInterval(path, "OTHER"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(folder / "OTHER"));

  struct Case {
    std::string content;
    // Nothing here means that the read must throw, which differs from the empty result a missing
    // file gives.
    std::optional<int> interval;
  };
  // An empty file and a horizon line of two items both give 60. A file that ends before the
  // horizon line, one that names another controller and one with horizon 120.5 all throw, the last
  // although its interval of 30 is well formed.
  const Case cases[] = {
      {CrLfLines({"\"OTHER   \"", "\"2026/05/07\"", "\"09:05:03\"", "' '", "120,0,30"}), 30},
      {CrLfLines({"\"OTHER   \"", "\"2026/05/07\"", "\"09:05:03\"", "' '", "120,0"}), 60},
      {CrLfLines({"\"OTHER   \"", "\"2026/05/07\"", "\"09:05:03\"", "' '"}), {}},
      {CrLfLines({"\"OTHER   \"", "\"2026/05/07\"", "\"09:05:03\"", "' '", "120.5,0,30"}), {}},
      {"", 60},
      {CrLfLines({"\"THIRD   \"", "\"2026/05/07\"", "\"09:05:03\"", "' '", "120,0,30"}), {}},
      {CrLfLines({"\"OTHER   \""}), {}},
  };
  for (const auto& c : cases) {
    // Written under another letter case than the path asked for, so the lookup must ignore case in
    // folder, name and extension.
    folder.Put("other/other.TV2", c.content);
    if (c.interval) {
      EXPECT_EQ(ReadModelDataInterval(path, "OTHER"), c.interval) << c.content;
    } else {
      EXPECT_THROW((void)ReadModelDataInterval(path, "OTHER"), FileError) << c.content;
    }
    EXPECT_EQ(folder.Get("other/other.TV2"), c.content);
  }
}

}  // namespace
}  // namespace torve::common::testing
