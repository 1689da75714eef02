// The model-file utilities over small files: what each leaves in the file, the checks of the
// choices, and the files they must leave byte-equal.

#include "ModelsFixture.h"
#include "torve/common/StepResponseFile.h"
#include "torve/common/Text.h"
#include "torve/models/ModelFileUtilities.h"

namespace torve::models {
namespace {

using testing::StepFile;

using testing::kAi;
using testing::kFic;
using testing::kLi;
using testing::kTic;

// (CV, input, ordinates) of every model of a file, names without trailing blanks.
using Models = std::vector<std::tuple<std::string, std::string, std::vector<float>>>;

// Runs RunModelFileUtility on small step-response files and checks what each utility leaves in
// them. A test writes its files with Put, fills a UtilityChoices, calls Run and looks at the
// result, parsed through Read or, where the bytes matter, through Get or Snapshot. Files[n] in the
// choices stands for the file ending in .TWn, and for Compact the controller's model decides what
// is kept. The last suite judges choices through CheckUtilityChoices, which Run does not call, so
// a test has to fill in complete choices itself.
class UtilityTest : public testing::ModelsTest {
 protected:
  std::string Run(ModelUtility utility, UtilityChoices choices) {
    labels.clear();
    return RunModelFileUtility(Files(), tags, model, utility, choices,
                               [&](const std::string& text) { labels.push_back(text); });
  }
  Models Read(const std::string& fileName) {
    const auto read = common::ReadStepResponseFile(Get(fileName), common::NameColumns::Quoted);
    // A non-fatal check, since the ASSERT macros cannot be used in a function that returns a
    // value; whatever was read still goes on to the comparison.
    EXPECT_TRUE(read.Complete) << fileName;
    Models models;
    for (const auto& m : read.Data.Models) {
      models.emplace_back(common::TrimRight(m.CvName), common::TrimRight(m.InputName), m.Ordinates);
    }
    return models;
  }
  static UtilityChoices FileZero() {
    UtilityChoices c;
    c.Files[0] = true;
    return c;
  }
  std::vector<std::string> labels;
};

const std::string kTwoModels =
    StepFile("2,0,60", {{"AI201", "TIC102", "1 2"}, {"AI201", "FIC101", "3 0"}});

TEST_F(UtilityTest, ScaleAllThenZeroThenCompressEmptiesTheFile) {
  Put("TEST.TW0", kTwoModels);
  auto c = FileZero();
  c.FromInput = c.FromCv = AllTags;
  c.Factor = 2.0f;
  EXPECT_EQ(Run(ModelUtility::Scale, c), "TEST     - Completed");
  EXPECT_EQ(labels, std::vector<std::string>{"TEST.TW0"});
  EXPECT_EQ(Read("TEST.TW0"), (Models{{"AI201", "TIC102", {2, 4}}, {"AI201", "FIC101", {6, 0}}}));
  // Scaling by 0 turns the ordinates into zeros, which is what makes Compress drop a model. The
  // file left without models must still read as complete.
  c.Factor = 0.0f;
  Run(ModelUtility::Scale, c);
  Run(ModelUtility::Compress, FileZero());
  EXPECT_EQ(Read("TEST.TW0"), Models{});
}

TEST_F(UtilityTest, CompressKeepsAModelWithOneNonZeroOrdinate) {
  Put("TEST.TW0", StepFile("2,0,60", {{"AI201", "TIC102", "0 0"}, {"AI201", "FIC101", "0 1"}}));
  Run(ModelUtility::Compress, FileZero());
  EXPECT_EQ(Read("TEST.TW0"), (Models{{"AI201", "FIC101", {0, 1}}}));
}

TEST_F(UtilityTest, ScaleOfOnePairChangesOnlyThatPair) {
  Put("TEST.TW0", kTwoModels);
  auto c = FileZero();
  c.FromInput = common::PadName("FIC101");
  c.FromCv = common::PadName("AI201");
  c.Factor = -1.5f;
  Run(ModelUtility::Scale, c);
  // 3 times -1.5 gives -4.5. The zero may come back as -0, which still compares equal to 0.
  EXPECT_EQ(Read("TEST.TW0"),
            (Models{{"AI201", "TIC102", {1, 2}}, {"AI201", "FIC101", {-4.5, 0}}}));
}

TEST_F(UtilityTest, CopyDropsTheTargetAndFollowsTheSource) {
  Put("TEST.TW0", kTwoModels);  // the target pair AI201/TIC102 comes first
  auto c = FileZero();
  c.FromInput = common::PadName("FIC101");
  c.FromCv = c.ToCv = common::PadName("AI201");
  c.ToInput = common::PadName("TIC102");
  Run(ModelUtility::Copy, c);
  // The old AI201/TIC102 model with 1, 2 is gone, and the copy stands right behind its source
  // rather than in the target's former first place.
  EXPECT_EQ(Read("TEST.TW0"), (Models{{"AI201", "FIC101", {3, 0}}, {"AI201", "TIC102", {3, 0}}}));
}

// Of five models two remain, in the controller's order and not the file's. OTHER is no CV of this
// controller, AI201/TIC102 has no explicit source, and LI202/FIC101 occurs twice, of which the
// later model, 5, is kept.
TEST_F(UtilityTest, CompactKeepsExplicitSourcesInControllerOrder) {
  Put("TEST.TW0", StepFile("1,0,60", {{"LI202", "FIC101", "1"},
                                      {"AI201", "TIC102", "2"},
                                      {"OTHER", "FIC101", "3"},
                                      {"AI201", "FIC101", "4"},
                                      {"LI202", "FIC101", "5"}}));
  model.ModelSource[kLi][kFic] = '0';
  model.ModelSource[kAi][kFic] = '0';
  model.ModelSource[kAi][kTic] = ' ';  // takes the file only as the default model file
  model.CurrentModelFile = '0';
  Run(ModelUtility::Compact, FileZero());
  EXPECT_EQ(Read("TEST.TW0"), (Models{{"AI201", "FIC101", {4}}, {"LI202", "FIC101", {5}}}));
}

TEST_F(UtilityTest, ExtractWritesTheSideFileAndLeavesTheSource) {
  Put("TEST.TW2", kTwoModels);
  Put("TEST_e.TW2", "an earlier extract");
  UtilityChoices c;
  c.Files[2] = true;
  c.FromInput = AllTags;
  c.FromCv = common::PadName("AI201");
  EXPECT_EQ(Run(ModelUtility::Extract, c), "TEST    _e Files Created");
  EXPECT_EQ(Get("TEST.TW2"), kTwoModels);
  EXPECT_EQ(Read("TEST_e.TW2"), (Models{{"AI201", "TIC102", {1, 2}}, {"AI201", "FIC101", {3, 0}}}));
  c.FromInput = common::PadName("TIC102");
  // A second extract replaces the side file instead of adding to it, so FIC101 is gone afterwards.
  Run(ModelUtility::Extract, c);
  EXPECT_EQ(Read("TEST_e.TW2"), (Models{{"AI201", "TIC102", {1, 2}}}));
}

TEST_F(UtilityTest, OlderLayoutGainsTheTimeUnit) {
  Put("TEST.TW0", StepFile("2,7", {{"AI201", "TIC102", "1 2"}}));
  // The header 2,7 has no time unit. Compress finds nothing to drop here, yet it rewrites the file
  // in the present layout, filling in 60 and keeping the 7.
  Run(ModelUtility::Compress, FileZero());
  EXPECT_EQ(Get("TEST.TW0"),
            testing::CrLfLines({"\"TEST    \"", "\"2026/05/07\"", "\"09:05:03\"", "2,7,60",
                                "'AI201           '", "'TIC102          '",
                                "  1.000000E+00  2.000000E+00 "}));
}

TEST_F(UtilityTest, FilesThatCannotBeReadWholeAndCopyOntoItselfChangeNothing) {
  // Three ways to fail: an ordinate that is no number, a horizon of 481, and two ordinates where
  // the header promises three. In the first file the leading model is readable, but rewriting from
  // it alone would lose the second.
  const std::vector<std::pair<std::string, std::string>> broken{
      {"TEST.TW0", StepFile("2,0,60", {{"AI201", "TIC102", "1 2"}, {"AI201", "FIC101", "3 x"}})},
      {"TEST.TW1", StepFile("481,0,60", {{"AI201", "TIC102", testing::Ramp(481, 1)}})},
      {"TEST.TW2", StepFile("3,0,60", {{"AI201", "TIC102", "1 2"}})}};
  for (const auto& [name, bytes] : broken) Put(name, bytes);
  Put("TEST.TW3", kTwoModels);
  const auto before = Snapshot();
  UtilityChoices c;
  c.Files = {true, true, true, false};
  c.FromInput = c.FromCv = AllTags;
  c.Factor = 2.0f;
  for (const auto& [name, bytes] : broken) {
    dialogs.ExpectMessage(
        {"TORVE", "Unable To Read Model File " + name, ui::Icon::Exclamation, ui::Buttons::OK});
  }
  Run(ModelUtility::Scale, c);
  EXPECT_TRUE(dialogs.AllAnswered());
  c.Files = {false, false, false, true};
  c.FromInput = c.ToInput = common::PadName("FIC101");
  c.FromCv = c.ToCv = common::PadName("AI201");
  // Source and target are the same pair. Dropping the target first would lose the model, so this
  // copy must leave the file alone.
  Run(ModelUtility::Copy, c);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(UtilityTest, NoTemporaryFileIsLeft) {
  Put("TEST.TW0", kTwoModels);
  Put("TEST.TW3", kTwoModels);
  UtilityChoices c;
  c.Files = {true, false, false, true};
  c.FromInput = c.FromCv = AllTags;
  Run(ModelUtility::Extract, c);
  Run(ModelUtility::Compress, c);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : Snapshot()) names.push_back(name);
  // Extract adds the two _e files and Compress works on the originals; a further name would be a
  // leftover.
  EXPECT_EQ(names, (std::vector<std::string>{"TEST.TW0", "TEST.TW3", "TEST_e.TW0", "TEST_e.TW3"}));
}

struct CheckCase {
  const char* name;
  ModelUtility utility;
  UtilityChoices choices;
  // Empty when the choices are accepted, otherwise the text of the refusal.
  std::optional<std::string> message;
};

// An empty optional stands for a list without a selection; the flag sets the choice of one model
// file, Files[1].
UtilityChoices Choices(std::optional<std::string> fromInput, std::optional<std::string> fromCv,
                       std::optional<std::string> toInput, std::optional<std::string> toCv,
                       bool file) {
  UtilityChoices c;
  c.FromInput = fromInput;
  c.FromCv = fromCv;
  c.ToInput = toInput;
  c.ToCv = toCv;
  c.Files[1] = file;
  return c;
}

const std::string kEach = "Please Select A Tag Name from each List and At Least 1 Model File";
const std::string kNotAll =
    "Please Select A Tag Name (Not ALL) from each List and At Least 1 Model File";

class CheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckTest, RefusesIncompleteChoices) {
  EXPECT_EQ(CheckUtilityChoices(GetParam().utility, GetParam().choices), GetParam().message);
}

// Copy works on one pair, so its refusals use the Not ALL text, even when just the file is
// missing. Compact and Compress need no tag names: CompressWithFile passes with four empty lists.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckTest,
    ::testing::Values(
        CheckCase{"ScaleComplete", ModelUtility::Scale, Choices("All", "All", {}, {}, true), {}},
        CheckCase{"ScaleNoCv", ModelUtility::Scale, Choices("All", {}, {}, {}, true), kEach},
        CheckCase{"ScaleNoFile", ModelUtility::Scale, Choices("All", "All", {}, {}, false), kEach},
        CheckCase{"ExtractNoInput", ModelUtility::Extract, Choices({}, "All", {}, {}, true), kEach},
        CheckCase{"CopyComplete", ModelUtility::Copy, Choices("A", "B", "C", "D", true), {}},
        CheckCase{"CopyFromAll", ModelUtility::Copy, Choices("All", "B", "C", "D", true), kNotAll},
        CheckCase{"CopyNoTarget", ModelUtility::Copy, Choices("A", "B", "C", {}, true), kNotAll},
        CheckCase{"CopyNoFile", ModelUtility::Copy, Choices("A", "B", "C", "D", false), kNotAll},
        CheckCase{"CompactNoFile", ModelUtility::Compact, Choices({}, {}, {}, {}, false),
                  "Please Select At Least 1 Model File"},
        CheckCase{"CompressWithFile", ModelUtility::Compress, Choices({}, {}, {}, {}, true), {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::models
