// The effective step response of a pair over the first-order rule, the model files and the
// overrides, with values worked out by hand.

#include <cmath>
#include <functional>

#include "ModelsFixture.h"
#include "torve/common/FileError.h"
#include "torve/common/ModelHorizon.h"
#include "torve/models/ModelResponses.h"

namespace torve::models {
namespace {

using testing::FileModel;
using testing::Ramp;
using testing::StepFile;

using testing::kAi;
using testing::kFic;
using testing::kLi;
using testing::kTi;
using testing::kTic;

// Checks the response that ReadMdldata returns for a pair after LoadModelResponses has filled a
// store from the files in the test folder. The table-driven part sets the model up from a
// ResponseCase, loads, and compares chosen ordinates and the pair's gain with the expected
// figures. The separate tests cover step files with too long a horizon, too many ordinates or
// unreadable items, and the two-series plot of the identification caller. Files and model settings
// come first, then the load, then the read, because the read works from the store and the model
// together.
struct ResponseCase {
  const char* name;
  // File name to file bytes, written before the load. An empty map leaves the pair to its
  // first-order parameters.
  std::map<std::string, std::string> files;
  // Runs after the horizon has been set to 60, so a case can rely on that value or replace it.
  std::function<void(common::ModelData&)> setUp;
  int input;
  int cv;
  // -1 asks for the pair's own source; 2 asks for the curve of TEST.tw2 whatever that source is.
  int overlay;
  // t is used directly as the index into Series1, so t = 1 is the first minute after the step.
  std::vector<std::pair<int, float>> points;  // (t, y(t))
  // The response reached at the horizon of 60, which can differ from the gain parameter: with gain
  // 2, tau 10 and delay 3 it is 2 * (1 - exp(-5.7)), about 1.993.
  float gain;
};

void FirstOrder(common::ModelData& m, int cv, int input, float k, float tau, float delay) {
  // Slot 0 is filler: gain, tau and delay sit in slots 1 to 3. The CV index comes first here,
  // whereas GainMatrix is indexed by input first.
  m.ModelParams[cv][input] = {0.0f, k, tau, delay};
}

// Both pairs get the same ordinates, 0.1 at t = 1 up to 3.0 at t = 30, and stop halfway to the
// horizon of 60. Any difference after t = 30 therefore comes from the kind of CV, not from the
// file.
const std::string kTw1H30 =
    StepFile("30,0,60", {{"AI201", "FIC101", Ramp(30, 0.1f)}, {"LI202", "FIC101", Ramp(30, 0.1f)}});

using ModelFilesTest = testing::ModelsTest;

class ResponseTest : public testing::ModelsTest,
                     public ::testing::WithParamInterface<ResponseCase> {};

// Loads through the same call for file cases and for cases without files, so the progress steps
// must come out the same whether or not a file is there.
TEST_P(ResponseTest, GivesTheHandWorkedValues) {
  const auto& c = GetParam();
  for (const auto& [name, bytes] : c.files) Put(name, bytes);
  model.ModelHorizon = 60;
  // The model must be complete before the load and the read, since both take it.
  if (c.setUp) c.setUp(model);
  ResponseStore store;
  common::FileStamp stamp;
  std::vector<int> steps;
  LoadModelResponses(Files(), tags, model, store, stamp, [&](int s) { steps.push_back(s); });
  // The callback gets 0 to 7 in order and then ProgressHidden; a step left out or repeated fails
  // here as well as a missing end.
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, ProgressHidden}));
  GainMatrix gains;
  // Marks the entries as not computed, so that the check on another pair below can tell an
  // untouched entry from a computed gain of zero.
  ResetGainMatrix(gains, tags);
  const auto r = ReadMdldata(store, tags, model, c.input, c.cv, c.overlay, 2, gains);
  // The tolerance absorbs float rounding; the t in the message tells which ordinate of the case
  // failed.
  for (const auto& [t, y] : c.points) EXPECT_NEAR(r.Series1[t], y, 1e-5f) << "t = " << t;
  EXPECT_NEAR(gains[c.input][c.cv], c.gain, 1e-5f);
  EXPECT_EQ(gains[kTi][kLi], GainNotComputed);  // only the pair asked for is computed
}

// AI201 settles and LI202 ramps. A settling response with tau 0 is a plain step: delay 2.5 gives 0
// at t = 2 and the full 1.5 at t = 3. A ramp rises by its gain per minute after the delay and
// stops at delay + tau: 0.5 * 4 = 2.0 from t = 6 on. Tau 1 is the exception and never stops,
// giving 0.5 * (60 - 2) = 29. Beyond a short file the settling CV holds 3.0, while the ramp goes
// on by its last slope, 3.1 at t = 31 and 6.0 at t = 60.
INSTANTIATE_TEST_SUITE_P(Cases, ResponseTest,
                         ::testing::
                             Values(ResponseCase{"FirstOrder",
                                                 {},
                                                 [](auto& m) {
                                                   // At t = 3 the delay has just run out and the
                                                   // response is still 0; one minute later it is 2 * (1
                                                   // - exp(-1/10)), about 0.19.
                                                   FirstOrder(m, kAi, kFic, 2, 10, 3);
                                                 },
                                                 kFic,
                                                 kAi,
                                                 -1,
                                                 {{3, 0.0f}, {4, 2 * (1 - std::exp(-0.1f))}},
                                                 static_cast<float>(2 * (1 - std::exp(-5.7)))},
                                    ResponseCase{
                                        "NoTimeConstant",
                                        {},
                                        [](auto& m) { FirstOrder(m, kAi, kFic, 1.5, 0, 2.5); },
                                        kFic,
                                        kAi,
                                        -1,
                                        {{1, 0.0f}, {2, 0.0f}, {3, 1.5f}, {60, 1.5f}},
                                        1.5f},
                                    ResponseCase{
                                        "RampHoldsAfterDelayPlusTau",
                                        {},
                                        [](auto& m) { FirstOrder(m, kLi, kFic, 0.5, 4, 2); },
                                        kFic,
                                        kLi,
                                        -1,
                                        {{2, 0.0f}, {3, 0.5f}, {6, 2.0f}, {7, 2.0f}},
                                        2.0f},
                                    ResponseCase{
                                        "RampWithTauOneIsUnbounded",
                                        {},
                                        [](auto& m) { FirstOrder(m, kLi, kFic, 0.5, 1, 2); },
                                        kFic,
                                        kLi,
                                        -1,
                                        {{3, 0.5f}, {10, 4.0f}},
                                        29.0f},
                                    ResponseCase{"ShortFileHoldsItsLastValue",
                                                 {{"TEST.tw1", kTw1H30}},
                                                 [](auto& m) { m.ModelSource[kAi][kFic] = '1'; },
                                                 kFic,
                                                 kAi,
                                                 -1,
                                                 {{30, 3.0f}, {31, 3.0f}},
                                                 3.0f},
                                    ResponseCase{"ShortFileRampContinuesItsSlope",
                                                 {{"TEST.tw1", kTw1H30}},
                                                 [](auto& m) { m.ModelSource[kLi][kFic] = '1'; },
                                                 kFic,
                                                 kLi,
                                                 -1,
                                                 {{30, 3.0f}, {31, 3.1f}},
                                                 6.0f},
                                    ResponseCase{"ZeroModelWhateverTheFiles",
                                                 {{"TEST.tw1", kTw1H30}},
                                                 [](auto& m) {
                                                   // Parameters that would give a clear response, so
                                                   // that the expected zeros can only come from the
                                                   // source 'Z'.
                                                   FirstOrder(m, kAi, kFic, 2, 10, 3);
                                                   m.ModelSource[kAi][kFic] = 'Z';
                                                 },
                                                 kFic,
                                                 kAi,
                                                 -1,
                                                 {{1, 0.0f}, {60, 0.0f}},
                                                 0.0f},
                                    ResponseCase{
                                        "DefaultFileWithoutThePairIsZero",
                                        {{"TEST.tw0",
                                          StepFile("60,0,60", {{"AI201", "TIC102", Ramp(60, 1)}})}},
                                        [](auto& m) {
                                          // Without the default file these parameters would give
                                          // about 1.0 at t = 10. The zero shows that a pair absent
                                          // from the default file does not fall back to them.
                                          FirstOrder(m, kAi, kFic, 2, 10, 3);
                                          // Sets the default for the whole model and leaves the
                                          // pair's own source alone, unlike the cases that write
                                          // ModelSource.
                                          m.CurrentModelFile = '0';
                                        },
                                        kFic,
                                        kAi,
                                        -1,
                                        {{10, 0.0f}},
                                        0.0f},
                                    ResponseCase{
                                        "OverlayBeatsZero",
                                        {{"TEST.tw2", StepFile("60,0,60",
                                                               {{"AI201",
                                                                 "FIC101", Ramp(60, 0.5f)}})}},
                                        [](auto& m) { m.ModelSource[kAi][kFic] = 'Z'; },
                                        kFic,
                                        kAi,
                                        2,
                                        {{1, 0.5f}, {60, 30.0f}},
                                        30.0f},
                                    ResponseCase{"OlderHorizonLine",
                                                 {{"TEST.tw3", StepFile("30,0",
                                                                        {{"AI201", "FIC101",
                                                                          Ramp(30, 0.1f)}})}},
                                                 [](auto& m) { m.ModelSource[kAi][kFic] = '3'; },
                                                 kFic,
                                                 kAi,
                                                 -1,
                                                 {{30, 3.0f}, {31, 3.0f}},
                                                 3.0f},
                                    ResponseCase{
                                        "OneOrdinateRampKeepsTheSlopeFromZero",
                                        {{"TEST.tw1",
                                          StepFile("1,0,60", {{"LI202", "FIC101", "0.5"}})}},
                                        [](auto& m) { m.ModelSource[kLi][kFic] = '1'; },
                                        kFic,
                                        kLi,
                                        -1,
                                        {{1, 0.5f}, {2, 1.0f}},
                                        30.0f},
                                    ResponseCase{
                                        "UnknownSourceIsZero",
                                        {{"TEST.tw1", kTw1H30}},
                                        [](auto& m) {
                                          // These would give about 1.87 at t = 30, so a fallback
                                          // to the first-order rule for an unknown source would
                                          // show.
                                          FirstOrder(m, kAi, kFic, 2, 10, 3);
                                          // '7' names none of the sources '0' to '3' or 'Z'. The
                                          // pair gets zero although TEST.tw1 is present and holds
                                          // it.
                                          m.ModelSource[kAi][kFic] = '7';
                                        },
                                        kFic,
                                        kAi,
                                        -1,
                                        {{30, 0.0f}},
                                        0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A horizon over 480 is reported and cut; one beyond the 16-bit range is reported too, and as
// no model of such a file can be read, its pairs get no response.
TEST_F(ModelFilesTest, HorizonOverTheLimitIsReportedAndCut) {
  // With ramps of slope 1 the ordinate equals its time, so a cut at 480 reads back as exactly 480.
  // The last column is the horizon as written in the file, which ReadStepResponseHorizon returns
  // uncut.
  const struct {
    const char* line;
    int ordinates;
    float atTheHorizon;
    int horizonRead;
  } cases[] = {{"500,0,60", 500, 480.0f, 500}, {"2880,0,60", 2880, 480.0f, 2880}};
  for (const auto& c : cases) {
    Put("TEST.tw1", StepFile(c.line, {{"AI201", "FIC101", Ramp(c.ordinates, 1)}}));
    // Set to the limit itself so that Series1 reaches index 480, the last minute kept.
    model.ModelHorizon = 480;
    model.ModelSource[kAi][kFic] = '1';
    // Registered before the load, which is what raises the message. AllAnswered then proves that
    // it was really shown.
    dialogs.ExpectMessage({"TORVE", "HORIZON TIME IN MODEL FILE EXCEEDS 480 MINUTES - TRUNCATING",
                           ui::Icon::Exclamation, ui::Buttons::OK});
    ResponseStore store;
    common::FileStamp stamp;
    LoadModelResponses(Files(), tags, model, store, stamp, [](int) {});
    EXPECT_TRUE(dialogs.AllAnswered()) << c.line;
    // The date and time are still taken into the stamp when the horizon is cut.
    EXPECT_EQ(stamp.FileDate, "2026/05/07") << c.line;
    EXPECT_EQ(stamp.FileTime, "09:05:03") << c.line;
    GainMatrix gains{};
    EXPECT_EQ(ReadMdldata(store, tags, model, kFic, kAi, -1, 2, gains).Series1[480], c.atTheHorizon)
        << c.line;
    EXPECT_EQ(common::ReadStepResponseHorizon(folder / "TEST.tw1"), c.horizonRead) << c.line;
  }
}

// An ordinate more than the horizon on a model's lines is said, naming the line and item, and that
// model is not taken: an ordinate more on an earlier line would shift every later step, and the
// item after the last would be dropped without a word.
TEST_F(ModelFilesTest, AnOrdinateBeyondTheHorizonIsSaidAndItsModelNotTaken) {
  Put("TEST.tw1", StepFile("2,0,60", {{"AI201", "FIC101", "1 2 3"}}));
  model.ModelHorizon = 60;
  model.ModelSource[kAi][kFic] = '1';
  dialogs.ExpectMessage({"TORVE",
                         "File " + (folder.path() / "TEST.tw1").string() +
                             ", Line 7: Item 3 Is An Ordinate Beyond The Horizon Of 2 - Not Read",
                         ui::Icon::Exclamation, ui::Buttons::OK});
  ResponseStore store;
  common::FileStamp stamp;
  LoadModelResponses(Files(), tags, model, store, stamp, [](int) {});
  EXPECT_TRUE(dialogs.AllAnswered());
  GainMatrix gains{};
  const auto r = ReadMdldata(store, tags, model, kFic, kAi, -1, 2, gains);
  // Would be 2 if the first two ordinates had been kept.
  EXPECT_EQ(r.Series1[2], 0.0f);
  // Would also be 2 if the model had been taken, because a settling CV holds its last value up to
  // the horizon.
  EXPECT_EQ(r.Series1[60], 0.0f);
}

// A step-response file its one reading refuses is said, naming its line and item, and none of its
// models is taken: the library refuses the same file.
TEST_F(ModelFilesTest, ARefusedFileIsSaidAndNoneOfItsModelsTaken) {
  const struct {
    std::string file;
    std::string refusal;
  } cases[] = {
      {StepFile("2,0,60", {{"AI201", "FIC101", "1 2"}, {"LI202", "FIC101", "1 x"}}),
       "Line 10: Item 2, x, Is Not A Number"},
      {StepFile("0,0,60", {{"AI201", "FIC101", ""}}),
       "Line 4: Item 1 Of The Horizon Line, 0, Is Not From 1 To 2880"},
      {StepFile("32768,0,60", {{"AI201", "FIC101", "1"}}),
       "Line 4: Item 1 Of The Horizon Line, 32768, Is Not From 1 To 2880"},
      {StepFile("2.5,0,60", {{"AI201", "FIC101", "1 2"}}),
       "Line 4: Item 1 Of The Horizon Line, 2.5, Is Not A Whole Number"},
  };
  for (const auto& c : cases) {
    Put("TEST.tw1", c.file);
    model.ModelHorizon = 60;
    model.ModelSource[kAi][kFic] = '1';
    model.ModelSource[kLi][kFic] = '1';
    dialogs.ExpectMessage(
        {"TORVE",
         "File " + (folder.path() / "TEST.tw1").string() + ", " + c.refusal + " - Not Read",
         ui::Icon::Exclamation, ui::Buttons::OK});
    ResponseStore store;
    common::FileStamp stamp;
    LoadModelResponses(Files(), tags, model, store, stamp, [](int) {});
    EXPECT_TRUE(dialogs.AllAnswered()) << c.refusal;
    GainMatrix gains{};
    // AI201 is read on purpose: in the first file its ordinate at t = 2 would be 2 if the models
    // before the bad item were kept.
    EXPECT_EQ(ReadMdldata(store, tags, model, kFic, kAi, -1, 2, gains).Series1[2], 0.0f)
        << c.refusal;
    // The horizon reader signals the refusal by throwing, where the load shows a message and
    // carries on. The cast drops a result that is of no interest here.
    EXPECT_THROW((void)common::ReadStepResponseHorizon(folder / "TEST.tw1"), common::FileError)
        << c.refusal;
  }
}

// The identification caller draws TEST.tmp as the first series and TEST.tm2 as the second, without
// any ModelSource being set. Both files end at t = 3, so their last values 3 and 6 are held up to
// t = 10, and the gain comes from the first series.
TEST_F(ModelFilesTest, IdentificationComparisonShowsBothPlotFiles) {
  // Builds the file by hand because the tag names here stand without quotes, while the three
  // heading lines keep theirs.
  const auto plain = [](const std::string& ordinates) {
    return testing::CrLfLines(
        {"'TEST    '", "'2026/05/07'", "'09:05:03'", "3,2,60", "AI201", "FIC101", ordinates});
  };
  Put("TEST.tmp", plain("1 2 3"));
  Put("TEST.tm2", plain("4 5 6"));
  model.ModelHorizon = 10;
  ResponseStore store;
  common::FileStamp stamp;
  LoadModelResponses(Files(), tags, model, store, stamp, [](int) {});
  GainMatrix gains{};
  // Passing IdentificationCaller in place of the 2 used elsewhere is what selects the two plot
  // files.
  const auto r = ReadMdldata(store, tags, model, kFic, kAi, -1, IdentificationCaller, gains);
  EXPECT_TRUE(r.HasSecondSeries);
  EXPECT_EQ(r.Series1[10], 3.0f);
  EXPECT_EQ(r.Series2[10], 6.0f);
  EXPECT_EQ(gains[kFic][kAi], 3.0f);
}

}  // namespace
}  // namespace torve::models
