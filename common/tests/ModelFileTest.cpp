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
const ui::Message Truncating{"TORVE",
                             "HORIZON TIME IN MODEL FILE .TV2 EXCEEDS 480 MINUTES - TRUNCATING",
                             ui::Icon::Exclamation, ui::Buttons::OK};

class ModelFileTest : public ControllerTest {
 protected:
  TagTable tags = FixtureTags();
  ModelData model;
  FileStamp stamp;
};

struct HorizonLineCase {
  std::string line;
  int horizon, aux, interval;
  bool truncated;
};

TEST_F(ModelFileTest, HorizonLine) {
  const HorizonLineCase cases[] = {
      {"600,0,60", 480, 0, 60, true},    {"60,0", 60, 0, 60, false},
      {"60,0,0", 60, 0, 60, false},      {"120,3,30", 120, 3, 30, false},
      {"90", 90, 0, 60, false},          {"90 min,1,45 s", 90, 1, 45, false},
      {"60,0,-5", 60, 0, 60, false},     {"60.5,0.5,29.5", 60, 0, 30, false},
      {"480,0,450", 480, 0, 450, false},
  };
  for (const auto& c : cases) {
    Put(".tv2", kModelHeader + CrLfLines({c.line}));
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

TEST_F(ModelFileTest, MissingFileIsCreatedAndKeepsHorizonAndInterval) {
  model = FixtureModel();
  model.ModelHorizon = 600;  // from an earlier file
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
  Put(".tv2",
      kModelHeader + CrLfLines({"50,0,60", "'GONE            ','FIC101          ',' '", "9,9,9",
                                "'AI201           ','FIC101          ','2'", "1.5,10,5",
                                "'AI201           ','TI301           ','Z'", "7,8,9", "   ",
                                "'PI203           ','FIC101          ',' '", "3,3,3"}));
  ASSERT_EQ(ReadModelFile(Files(), tags, model, stamp), ReadResult::Read);
  EXPECT_EQ(model.ModelParams[1][1], (std::array<float, 4>{0, 1.5f, 10, 5}));
  EXPECT_EQ(model.ModelSource[1][1], '2');
  EXPECT_EQ(model.ModelParams[1][3], (std::array<float, 4>{0, 7, 8, 9}));
  EXPECT_EQ(model.ModelSource[1][3], 'Z');
  EXPECT_EQ(model.ModelParams[3][1], (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(stamp, (FileStamp{"2026/05/07", "09:05:03"}));
}

// A names line whose items stand otherwise than in their columns is refused, naming its line and
// item: read by column it would give other names than the library's list reading.
TEST_F(ModelFileTest, ANamesLineOutOfItsColumnsIsRefusedNamingLineAndItem) {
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
                               std::to_string(c.item) + ModelNamesLineText,
                           ui::Icon::Exclamation, ui::Buttons::OK});
    EXPECT_EQ(
        ReadModelFile(ControllerFiles{folder.path(), "TEST", answers, clock}, tags, model, stamp),
        ReadResult::Failed)
        << c.line;
    EXPECT_TRUE(answers.AllAnswered()) << c.line;
  }
}

struct BadPairCase {
  std::vector<std::string> pairs;
  int error;
};

TEST_F(ModelFileTest, GarbledPairsReachTheCaller) {
  const BadPairCase cases[] = {
      {{"'AI201           ','FIC101          ',' '", "1.5,abc,5"}, ErrTypeMismatch},
      {{"'AI201           ','FIC101          ',' '"}, ErrInputPastEnd},
      {{"'AI201           ','FIC101          ',' '", "1.5,10"}, ErrInputPastEnd},
  };
  for (const auto& c : cases) {
    std::string body = kModelHeader + CrLfLines({"50,0,60"});
    for (const auto& line : c.pairs) body += line + "\r\n";
    Put(".tv2", body);
    try {
      (void)ReadModelFile(Files(), tags, model, stamp);
      ADD_FAILURE() << "no error for " << c.pairs.back();
    } catch (const FileError& error) {
      EXPECT_EQ(error.Number(), c.error) << c.pairs.back();
    }
    EXPECT_EQ(Get(".tv2"), body) << c.pairs.back();
  }
  Put(".tv2", kModelHeader + CrLfLines({"70000,0,60"}));
  EXPECT_THROW((void)ReadModelFile(Files(), tags, model, stamp), FileError);
}

TEST_F(ModelFileTest, WriterFollowsThePresentNameLists) {
  model = FixtureModel();
  model.CurrentModelFile = '0';
  folder.Put("TEST.tw0", CrLfLines({"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\"", "150,0,60"}));
  tags.NumDV = 0;  // the DV has gone: its pairs are not written
  WriteModelFile(Files(), tags, model, ModelFileSelection{}, stamp);
  const std::string written = Get(".tv2");
  EXPECT_EQ(written.substr(0, kModelHeader.size() + 10),
            CrLfLines({"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\"", "'0'", "150,0,60"}));
  EXPECT_EQ(written.find("TI301"), std::string::npos);
  ModelData back;
  ASSERT_EQ(ReadModelFile(Files(), tags, back, stamp), ReadResult::Read);
  EXPECT_EQ(back.ModelParams[2][1], model.ModelParams[2][1]);
  EXPECT_EQ(back.CurrentModelFile, '0');
}

TEST_F(ModelFileTest, DataIntervalIsReadWithoutChangingAnything) {
  const auto path = folder / "OTHER" / "OTHER.tv2";
  EXPECT_EQ(ReadModelDataInterval(path, "OTHER"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(folder / "OTHER"));

  struct Case {
    std::string content;
    std::optional<int> interval;
  };
  const Case cases[] = {
      {CrLfLines({"\"OTHER   \"", "\"2026/05/07\"", "\"09:05:03\"", "' '", "120,0,30"}), 30},
      {CrLfLines({"\"OTHER   \"", "\"2026/05/07\"", "\"09:05:03\"", "' '", "120,0"}), 60},
      {CrLfLines({"\"OTHER   \"", "\"2026/05/07\"", "\"09:05:03\"", "' '"}), 60},
      {"", 60},
      {CrLfLines({"\"THIRD   \"", "\"2026/05/07\"", "\"09:05:03\"", "' '", "120,0,30"}), {}},
      {CrLfLines({"\"OTHER   \""}), {}},
  };
  for (const auto& c : cases) {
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
