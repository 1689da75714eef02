// Reading the first-order parameter file of the identification program.

#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "torve/common/FileError.h"
#include "torve/common/FirstOrderParameters.h"
#include "torve/common/Messages.h"

namespace torve::common::testing {
namespace {

const std::string Header =
    CrLfLines({"\"            TEST\"", "\"2026/ 5/ 7\"", "\" 9: 5: 3\""});

using Params = std::array<float, 4>;

class FirstOrderParametersTest : public ControllerTest {
 protected:
  TagTable tags = FixtureTags();
  ModelData model;
  FileStamp stamp;
};

struct TipCase {
  const char* what;
  std::vector<std::string> records;
  // Expected pairs (cv, input) -> parameters; every other pair keeps the 0 set before the call.
  std::vector<std::tuple<int, int, Params>> pairs;
};

TEST_F(FirstOrderParametersTest, RecordsMatchTheirPairs) {
  const TipCase cases[] = {
      {"names as written",
       {"AI201           ,FIC101          ,    1.5000,   10.00,    5.00"},
       {{1, 1, {0, 1.5f, 10, 5}}}},
      {"names differing in case",
       {"ai201           ,tic102          ,   -0.2500,    3.00,    2.00"},
       {{1, 2, {0, -0.25f, 3, 2}}}},
      {"quoted names",
       {"\"PI203\",\"TI301\",1,2.5,3"},
       {{3, 3, {0, 1, 2.5f, 3}}}},
      {"unknown names change nothing",
       {"XX999           ,FIC101          ,    9.0000,    9.00,    9.00",
        "AI201           ,YY888           ,    9.0000,    9.00,    9.00"},
       {}},
      {"the later record wins",
       {"LI202           ,FIC101          ,    1.0000,    1.00,    1.00",
        "LI202           ,FIC101          ,    2.0000,    2.00,    2.00"},
       {{2, 1, {0, 2, 2, 2}}}},
      {"an unreadable record ends the reading",
       {"LI202           ,FIC101          ,    1.0000,    1.00,    1.00",
        "LI202           ,TIC102          ,      n/a ,    2.00,    2.00",
        "PI203           ,FIC101          ,    3.0000,    3.00,    3.00"},
       {{2, 1, {0, 1, 1, 1}}}},
      {"a record cut short at the end",
       {"LI202           ,FIC101          ,    1.0000,    1.00,    1.00",
        "PI203           ,FIC101          ,    3.0000"},
       {{2, 1, {0, 1, 1, 1}}}},
      {"header only", {}, {}},
  };
  for (const auto& c : cases) {
    std::string bytes = Header;
    for (const auto& record : c.records) bytes += record + "\r\n";
    Put(".tip", bytes);
    model = ModelData();
    model.ModelSource[1][1] = '2';
    stamp = {};
    ASSERT_EQ(ReadFirstOrderParameters(Files(), tags, model, stamp), ReadResult::Read) << c.what;
    ModelData expected;
    for (const auto& [cv, input, params] : c.pairs) expected.ModelParams[cv][input] = params;
    EXPECT_EQ(model.ModelParams, expected.ModelParams) << c.what;
    EXPECT_EQ(model.ModelSource[1][1], '2') << c.what;
    EXPECT_EQ(stamp, (FileStamp{"2026/ 5/ 7", " 9: 5: 3"})) << c.what;
  }
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(FirstOrderParametersTest, MissingFileIsReported) {
  dialogs.ExpectMessage({"TORVEID", TipMissingText, ui::Icon::Information, ui::Buttons::OK});
  model.ModelParams[1][1] = {0, 7, 7, 7};
  EXPECT_EQ(ReadFirstOrderParameters(Files(), tags, model, stamp), ReadResult::Missing);
  EXPECT_EQ(model.ModelParams[1][1], (Params{0, 7, 7, 7}));
  EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(FirstOrderParametersTest, TruncatedHeaderReachesTheCaller) {
  for (const std::string& bytes : {std::string(), CrLfLines({"\"            TEST\""})}) {
    Put(".tip", bytes);
    EXPECT_THROW((void)ReadFirstOrderParameters(Files(), tags, model, stamp), FileError) << bytes;
    EXPECT_EQ(model.ModelParams, ModelData().ModelParams);
  }
}

TEST_F(FirstOrderParametersTest, OtherControllersFileIsRefused) {
  Put(".tip", CrLfLines({"\"           OTHER\"", "\"2026/ 5/ 7\"", "\" 9: 5: 3\"",
                         "AI201           ,FIC101          ,    1.5000,   10.00,    5.00"}));
  dialogs.ExpectMessage({"TORVE", NameMismatchText, ui::Icon::Stop, ui::Buttons::OK});
  EXPECT_EQ(ReadFirstOrderParameters(Files(), tags, model, stamp), ReadResult::NameMismatch);
  EXPECT_EQ(model.ModelParams[1][1], (Params{0, 0, 0, 0}));
  EXPECT_TRUE(dialogs.AllAnswered());
}

}  // namespace
}  // namespace torve::common::testing
