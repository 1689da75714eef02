// The output writing: the output set slot by slot, the link output file's lines and formats, the
// library's list and single writes, the OPC values, and the standby, status and link-off paths.

#include <limits>
#include <optional>

#include "RuntimeFixture.h"
#include "TestFiles.h"
#include "torve/forms/Services.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/Messages.h"
#include "torve/processlink/LinkTagList.h"
#include "torve/processlink/Messages.h"
#include "torve/processlink/PlantLink.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/Lines.h"

namespace torve::processlink::testing {
namespace {

// Drives WriteOutputs over the link output file, the link library and two OPC modules, and checks
// what each of them is given. A test picks the carrier with Use, adjusts the fixture's shared
// state and link, calls WriteOutputs and then reads back the file text or the calls kept by the
// recording library and modules. The set is positional: watchdog, status, service factor, a block
// per MV, a block per CV, then the optional slots. Slots count from 0 in the library's list, from
// 1 over OPC, and follow a five-line head in the file. A value held back from a full set keeps its
// slot, as X in the file and over OPC or as -1000000 in the library's list.
enum class Transport { File, Library, WtOpc, RtpOpc };

// The names double as the expected failure targets in the NowhereTest cases, so a change here
// alters both what Use configures and what those cases expect.
const char* ProgramOf(Transport t) {
  switch (t) {
    case Transport::File:
      return "PLANTLNK";
    case Transport::Library:
      return "TORVELNK";
    case Transport::WtOpc:
      return "TORVEOPC";
    case Transport::RtpOpc:
      return "RTPOPC";
  }
  return "";
}

// The 18 values of LINK1's plain output set (2 MVs, 3 CVs, no handshake, no optional tags).
const std::vector<float> PlainSet{1,     0,  95.5f, 11,   0.5f, 21, 12,    1,  22,
                                  0.25f, 31, 41,    0.5f, 32,   42, 0.75f, 33, 43};

// Base of all the fixtures here: a controller 1 that is ON with two MVs in COMP and three CVs,
// whose results differ from slot to slot so that a swapped or shifted value shows up.
class OutputTest : public RuntimeFixture {
 protected:
  // The results follow from the index: MV 2 gets steady state 12, last move 1 and setpoint 22, and
  // CV 3 gets 0.75, 33 and 43. PlainSet and the file lines expected below repeat these numbers, so
  // they must change together.
  OutputTest() {
    link.RtpOpc = &rtp;
    state.RunSettings.ShowMode(1, "ON");
    state.Runs.NoteJudged(1, {.serviceFactor = 95.5f});
    online::testing::EditDisplayed(state, [](online::ControllerContext& shown) {
      online::SolverResults& r = shown.Results;
      for (int i = 1; i <= 2; ++i) {
        shown.Process.Mv[i].MvMode = "COMP";
        // The present setpoint and the limits matter as well as the new setpoint: a new setpoint
        // outside 0..100 is held back unless it moves back towards the range from a present one
        // further out.
        shown.Process.Mv[i].MvSetpointInitial = 20.0f;
        shown.Tuning.Mv[i].MvLimitLow = 0.0f;
        shown.Tuning.Mv[i].MvLimitHigh = 100.0f;
        r.MvSteadyState[i] = 10.0f + i;
        r.MvLastMove[i] = 0.5f * i;
        r.MvNewSetpoint[i] = 20.0f + i;
      }
      for (int j = 1; j <= 3; ++j) {
        r.CvPredError[j] = 0.25f * j;
        r.CvModelValue[j] = 30.0f + j;
        r.CvSteadyState[j] = 40.0f + j;
      }
    });
    // Switches off the options that add slots, which leaves 3 + 2 x 3 + 3 x 3 = 18. The handshake,
    // prediction and tail tests turn their own group on again.
    DcsTagConfig& c = link.Config;
    c.LoopHandshake = "NO  ";
    c.PredictionTimeTag.clear();
    c.VersionTags = {};
    c.LabUpdateSwitchTag.clear();
    c.MiscTagCount = 0;
    c.WatchdogOption = "ONE ";
    link.StandbyFlag = 0;
  }

  // Sets the transport and registers the tag list (with the library), or gives the OPC write
  // items the handles 101, 102, ...
  void Use(Transport t) {
    // The program name is set before the tag list is written, so that the list is made for this
    // transport. Options that a test changes after Use are not in the registered list, and some
    // tests rely on that.
    link.Config.LinkProgram = ProgramOf(t);
    WriteLinkTagList(state, link);
    // Write items follow the read items in the handle table, so write slot n sits at ReadCount +
    // n. Slot 1 gets handle 101 and slot 3 gets 103, the handles that the single-write cases
    // expect.
    for (int n = 1; n <= link.Counts.WriteCount; ++n)
      link.OpcItemHandles[link.Counts.ReadCount + n] = 100 + n;
  }
  // Any transport other than RtpOpc gives the fixture's ordinary module, so a file or library case
  // can also use this to check that the module got nothing.
  RecordingOpc& Opc(Transport t) { return t == Transport::RtpOpc ? rtp : opc; }

  // Reads the file afresh on each call, so a test that writes several times sees the latest
  // contents.
  std::vector<std::string> OutLines() const {
    return textio::SplitLines(temp.Get("online/LINK1/LINK1.out"));
  }
  // Lines 1..5 of the link output file with the switch as given.
  std::vector<std::string> Head(const char* run) const {
    // Date and time come from the test clock at the moment of this call. A head built after the
    // clock has moved on need not match a file written earlier.
    const auto now = textio::LocalFields(env.clock.Now());
    return {"\"LINK1   \"", "\"" + textio::FormatDate(now) + "\"",
            "\"" + textio::FormatTime(now) + "\"", std::string("\"") + run + "\"", "20"};
  }
  // Everything the library and the OPC modules were asked to send.
  std::size_t Sent() const {
    // Counts calls and not values: a list write of 18 values adds 1, just as a single write does.
    return library.singleWrites.size() + library.listWrites.size() + opc.singleWrites.size() +
           opc.listWrites.size() + rtp.singleWrites.size() + rtp.listWrites.size();
  }

  // A recorder separate from the fixture's opc, so that a write sent to the wrong module is
  // noticed. The constructor puts its address into the link.
  RecordingOpc rtp;
};

// The first two slots are codes and are written without a decimal point, while the others keep at
// least one decimal: 11 becomes 11.0, and 0.25 stays as it is.
TEST_F(OutputTest, ThePlainSetGivesTwentyThreeLinesInTheLinkOutputFile) {
  Use(Transport::File);
  WriteOutputs(state, link, 0);
  std::vector<std::string> expected = Head("RUN");
  for (const char* line : {"1", "0", "95.5", "11.0", "0.5", "21.0", "12.0", "1.0", "22.0", "0.25",
                           "31.0", "41.0", "0.5", "32.0", "42.0", "0.75", "33.0", "43.0"})
    expected.push_back(line);
  EXPECT_EQ(OutLines(), expected);
  // Checks the raw bytes, because splitting into lines hides the line ending: two quotes, the name
  // padded to 8 characters and CR LF make 12.
  EXPECT_EQ(temp.Get("online/LINK1/LINK1.out").substr(0, 12), "\"LINK1   \"\r\n");
}

TEST_F(OutputTest, TheLibraryGetsTheSetInOneListOfItsRegisteredLength) {
  Use(Transport::Library);
  // Asserted first, since the list that is sent takes its length from the registration. Any other
  // count would make the comparisons below meaningless.
  ASSERT_EQ(link.RegisteredWriteCount, 18);
  WriteOutputs(state, link, 0);
  ASSERT_EQ(library.listWrites.size(), 1u);
  EXPECT_EQ(library.listWrites[0], PlainSet);
  EXPECT_EQ(link.LinkWriteValues.size(), 20u);  // indexes 0..19
  // The set fills indexes 0 to 17, so index 18 is the first one past it; it is 0 and is not part
  // of the list that was sent.
  EXPECT_EQ(link.LinkWriteValues[18], 0.0f);
  EXPECT_TRUE(library.singleWrites.empty());
}

// Runs each test once per OPC module, so both must behave alike.
class OpcOutputTest : public OutputTest, public ::testing::WithParamInterface<Transport> {};

TEST_P(OpcOutputTest, TheModuleGetsTheSetFromIndexOneWithCodesAsIntegers) {
  Use(GetParam());
  // Plants a value just past the 18 slots. The module is handed the array beyond the set, and the
  // check on index 19 shows that WriteOutputs leaves such older entries alone.
  link.OpcWriteValues[19] = std::string("older");
  WriteOutputs(state, link, 0);
  RecordingOpc& module = Opc(GetParam());
  ASSERT_EQ(module.listWrites.size(), 1u);
  const auto& values = module.listWrites[0];
  // The type counts as well as the number: the watchdog goes out as a float, the status in the
  // next slot as a 16-bit integer.
  EXPECT_EQ(values[1], OpcValue(1.0f));
  EXPECT_EQ(values[2], OpcValue(std::int16_t{0}));
  // PlainSet starts at 0 and the OPC array at 1, hence the shift: values[3] must be PlainSet[2],
  // the service factor 95.5.
  for (int n = 3; n <= 18; ++n) EXPECT_EQ(values[n], OpcValue(PlainSet[n - 1])) << n;
  EXPECT_EQ(values[19], OpcValue(std::string("older")));
  EXPECT_EQ(link.OpcLastWrite, env.clock.Now());
  // One call in all means that the other module and the library got nothing, and that no slot was
  // also sent singly.
  EXPECT_EQ(Sent(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modules, OpcOutputTest,
                         ::testing::Values(Transport::WtOpc, Transport::RtpOpc));

// One path on which the library and the OPC modules get no list. A link that is off sends them
// nothing, standby sends the watchdog alone, status 12 sends watchdog, status and service factor,
// and status -3 sends watchdog and status without the service factor.
struct ShortWriteCase {
  const char* label;
  Transport transport;
  std::string linkSwitch;
  int standby;
  int status;
  std::vector<std::string> fileTail;  // lines after the five of the head
  std::vector<RecordingLibrary::SingleWrite> libraryWrites;
  // Pairs of value and item handle. Handle 101 is the watchdog, 102 the status and 103 the service
  // factor, as numbered by Use.
  std::vector<std::pair<OpcValue, long>> opcWrites;
};

class ShortWriteTest : public OutputTest, public ::testing::WithParamInterface<ShortWriteCase> {};

// Checks the library and the OPC module in every case, including those of other transports, where
// the expected lists are empty. This catches a write that goes to a second carrier as well.
TEST_P(ShortWriteTest, SendsOnlyWhatThePathAllows) {
  const ShortWriteCase& c = GetParam();
  Use(c.transport);
  if (common::TrimRight(c.linkSwitch) == "ON")
    state.LinkControl.TurnOn(1);
  else
    state.LinkControl.TurnOff(1);
  link.StandbyFlag = c.standby;
  WriteOutputs(state, link, c.status);
  EXPECT_EQ(library.singleWrites, c.libraryWrites);
  EXPECT_EQ(Opc(Transport::WtOpc).singleWrites, c.opcWrites);
  EXPECT_TRUE(library.listWrites.empty());
  EXPECT_TRUE(opc.listWrites.empty());
  // The other transports have no output file to compare.
  if (c.transport != Transport::File) return;
  std::vector<std::string> expected = Head(c.linkSwitch == "ON" ? "RUN" : "STOP");
  expected.insert(expected.end(), c.fileTail.begin(), c.fileTail.end());
  const auto lines = OutLines();
  ASSERT_GE(lines.size(), expected.size());
  // Only the leading lines are compared, because the status 12 case lists 6 of its 18 slots. The
  // size check that follows covers the rest.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
  // With status 12 the file still gets its full 23 lines. On the other file paths it ends after
  // the tail: 5 lines with the link off, 6 in standby.
  EXPECT_EQ(lines.size(), c.status == 12 ? 23u : expected.size());
}

constexpr Transport FileLink = Transport::File, LibraryLink = Transport::Library,
                    OpcLink = Transport::WtOpc;

// Each: transport, link switch, standby flag, status; then the lines of the output file after its
// head, the library's single writes and the OPC module's single writes.
const std::vector<ShortWriteCase> ShortWriteCases{
    {"FileLinkOff", FileLink, "OFF", 0, -99, {}, {}, {}},
    {"LibraryLinkOff", LibraryLink, "OFF", 0, -99, {}, {}, {}},
    {"OpcLinkOff", OpcLink, "OFF", 0, -99, {}, {}, {}},
    {"FileStandby", FileLink, "ON", 1, 0, {"1"}, {}, {}},
    {"LibraryStandby", LibraryLink, "ON", 1, 0, {}, {{"WD", 1}}, {}},
    {"OpcStandby", OpcLink, "ON", 1, 0, {}, {}, {{1.0f, 101}}},
    {"FileStatus12", FileLink, "ON", 0, 12, {"1", "12", "95.5", "11.0", "0.5", "21.0"}, {}, {}},
    {"LibraryStatus12",
     LibraryLink,
     "ON",
     0,
     12,
     {},
     {{"WD", 1}, {"ABORT", 12}, {"SF", 95.5f}},
     {}},
    {"OpcStatus12", OpcLink, "ON", 0, 12, {}, {}, {{1.0f, 101}, {12.0f, 102}, {95.5f, 103}}},
    {"LibraryNegativeStatus", LibraryLink, "ON", 0, -3, {}, {{"WD", 1}, {"ABORT", -3}}, {}},
};

// The label becomes part of the test's name, so labels must be unique and hold only letters,
// digits and underscores, or GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(Paths, ShortWriteTest, ::testing::ValuesIn(ShortWriteCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct WatchdogCase {
  const char* label;
  std::string option;
  // The watchdog line of three cycles in a row, as text from the file.
  std::vector<std::string> written;
};

class WatchdogTest : public OutputTest, public ::testing::WithParamInterface<WatchdogCase> {};

// Closes the loop that a plant would close: what one cycle wrote comes back as the echo for the
// next. With ALT an echo of 1 gives 0 and an echo of 0 gives 1, so the lines run 1, 0, 1; with ONE
// the echo makes no difference.
TEST_P(WatchdogTest, AnEchoingLinkSeesTheWatchdogOfItsOption) {
  Use(Transport::File);
  link.Config.WatchdogOption = GetParam().option;
  std::vector<std::string> written;
  for (int cycle = 0; cycle < 3; ++cycle) {
    WriteOutputs(state, link, 0);
    // Index 5 is the first line after the head, the watchdog slot.
    written.push_back(OutLines().at(5));
    link.WatchdogEcho = written.back() == "1" ? 1 : 0;  // the plant echoes what it got
  }
  EXPECT_EQ(written, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Options, WatchdogTest,
                         ::testing::Values(WatchdogCase{"Alternating", "ALT ", {"1", "0", "1"}},
                                           WatchdogCase{"One", "ONE ", {"1", "1", "1"}}),
                         [](const auto& info) { return std::string(info.param.label); });

// One combination of controller mode, MV mode, request and codes, with what MV 1's five slots must
// then carry. The handshake adds the acknowledgement before the three plain MV slots and the
// status after them.
struct HandshakeCase {
  const char* label;
  std::string mode;    // the controller's
  std::string mvMode;  // MV 1's
  int request;         // MV 1's last request
  int handshakeCode;
  int solverStatus;
  std::vector<std::string> mvSlots;  // acknowledgement, steady state, last move, setpoint, status
};

class HandshakeTest : public OutputTest, public ::testing::WithParamInterface<HandshakeCase> {};

// Steady state and last move go out in each case. The acknowledgement needs the controller ON and
// the MV in COMP; the setpoint and its status also need solver status 0, so a failed solver still
// acknowledges a request.
TEST_P(HandshakeTest, TheSetpointAndItsHandshakeGoOnlyToALiveMv) {
  const HandshakeCase& c = GetParam();
  Use(Transport::File);
  // Changed after Use, so the tag list was made without these slots. The file link writes the
  // longer set all the same, whereas the library refuses a set that outgrows its registered list.
  link.Config.LoopHandshake = "YES ";
  // A request is looked up here and answered with the code at the same index below. Request 9 is
  // at index 3 and gives 25; request 2 is at index 2, where -99 means no acknowledgement; request
  // 4 is not in the table. The last two both give X.
  link.Config.InitRequestCodes = {0, 1, 2, 9, -99, -99, -99, -99, -99, -99, -99};
  link.Config.InitAckCodes = {0, 11, -99, 25, -99, -99, -99, -99, -99, -99, -99};
  link.Config.HandshakeCode = c.handshakeCode;
  state.RunSettings.ShowMode(1, c.mode);
  online::testing::EditDisplayed(
      state, [&](online::ControllerContext& shown) { shown.Process.Mv[1].MvMode = c.mvMode; });
  link.MvInitRequest[1] = c.request;
  state.SolverStatus[1] = c.solverStatus;
  WriteOutputs(state, link, 0);
  const auto lines = OutLines();
  // 8 lines are the head with watchdog, status and service factor; 10 are two MVs with five slots
  // each; 9 are three CVs with three.
  ASSERT_EQ(lines.size(), 8u + 10u + 9u);
  // Index 8 is the first line after the service factor, so 8 to 12 are MV 1's slots.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.begin() + 13), c.mvSlots);
}

// Each: controller mode, MV mode, last request, handshake code, solver status, and MV 1's slots.
const std::vector<HandshakeCase> HandshakeCases{
    {"LiveAcknowledged", "ON", "COMP", 9, 3, 0, {"25", "11.0", "0.5", "21.0", "3"}},
    {"NoAcknowledgement", "ON", "COMP", 2, 3, 0, {"X", "11.0", "0.5", "21.0", "3"}},
    {"UnknownRequest", "ON", "COMP", 4, 3, 0, {"X", "11.0", "0.5", "21.0", "3"}},
    {"NoHandshakeCode", "ON", "COMP", 9, -99, 0, {"25", "11.0", "0.5", "21.0", "X"}},
    {"SolverFailed", "ON", "COMP", 9, 3, 2, {"25", "11.0", "0.5", "X", "X"}},
    {"InPredict", "PREDICT", "COMP", 9, 3, 0, {"X", "11.0", "0.5", "X", "X"}},
    {"MvInManual", "ON", "MAN ", 9, 3, 0, {"X", "11.0", "0.5", "X", "X"}},
    {"MvOnPlantSetpoint", "ON", "DCS ", 9, 3, 0, {"X", "11.0", "0.5", "X", "X"}},
};

INSTANTIATE_TEST_SUITE_P(Mvs, HandshakeTest, ::testing::ValuesIn(HandshakeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Adds the prediction slots after the plain set: 15 times, then 15 values for each of the 2 MVs
// and 3 CVs, 90 in all.
class OptionalSlotTest : public OutputTest {
 protected:
  OptionalSlotTest() {
    DcsTagConfig& c = link.Config;
    c.PredictionTimeTag = "PTIME";
    for (int k = 1; k <= 15; ++k) c.PredictionTimes[k] = 2 * k;
    // Breaks the even series 2, 4, 6 and so on, so the first slot shows that the times are sent as
    // configured and not sorted or computed. The list reads 5, 4, 6, 8 up to 30.
    c.PredictionTimes[1] = 5;
    online::testing::EditDisplayed(state, [](online::ControllerContext& shown) {
      // A prediction for time t is kept at step t + 1, so time 5 is read from step 6 and time 30
      // from step 31. The two values chosen land in the first MV slot and the last CV slot, which
      // pins both ends of the block.
      shown.Prediction.PredMvValue(1, 6) = 7.25f;
      shown.Prediction.PredCvValue(3, 31) = -2.5f;  // CV 3, time 30
    });
  }
};

TEST_F(OptionalSlotTest, PredictionsAreSentWhileTheirDownloadIsOn) {
  Use(Transport::File);
  // The flag is -1 for on and 0 for off.
  state.DownloadPredictions = -1;
  WriteOutputs(state, link, 0);
  const auto lines = OutLines();
  ASSERT_EQ(lines.size(), 23u + 15u * 6u);
  EXPECT_EQ(lines[23], "5.0");
  EXPECT_EQ(lines[24], "4.0");
  EXPECT_EQ(lines[38], "7.25");  // MV 1 at time 5: step 6
  // MV 1 at time 4, which is step 5. Nothing was set there, and a zero prediction is written as a
  // number and not as X.
  EXPECT_EQ(lines[39], "0.0");
  EXPECT_EQ(lines.back(), "-2.5");
}

// The slots stay when the download is off, so the length of the set and the places of any later
// slots do not depend on the flag.
TEST_F(OptionalSlotTest, PredictionsNotDownloadedAreNotWritten) {
  Use(Transport::File);
  WriteOutputs(state, link, 0);
  const auto lines = OutLines();
  ASSERT_EQ(lines.size(), 23u + 90u);
  for (std::size_t n = 23; n < lines.size(); ++n) EXPECT_EQ(lines[n], "X") << n;
}

TEST_F(OptionalSlotTest, OpcSendsPredictionTimesAsIntegersAndUnwrittenSlotsAsX) {
  Use(Transport::WtOpc);
  state.DownloadPredictions = -1;
  WriteOutputs(state, link, 0);
  ASSERT_EQ(opc.listWrites.size(), 1u);
  // Slot 19 is the first after the 18 plain ones and holds the first time; slot 34 is 18 + 15 + 1,
  // the first prediction of MV 1. The times are integers here although the file shows 5.0.
  EXPECT_EQ(opc.listWrites[0][19], OpcValue(std::int16_t{5}));
  EXPECT_EQ(opc.listWrites[0][34], OpcValue(7.25f));
  state.DownloadPredictions = 0;
  WriteOutputs(state, link, 0);
  // The second write must replace the 5 that the first one left in this slot; otherwise the plant
  // would go on seeing an old time.
  EXPECT_EQ(opc.listWrites[1][19], OpcValue(std::string("X")));
}

// Turns on the slots that end the set: versions, lab update switch and miscellaneous tags. It also
// marks the lab biases as changed, so the tests can see when that mark is cleared.
class TailSlotTest : public OutputTest {
 protected:
  TailSlotTest() {
    DcsTagConfig& c = link.Config;
    c.VersionTags = {"", "VERPROG", "VERIF"};
    c.LabUpdateSwitchTag = "LABSW";
    c.MiscTagCount = 4;
    c.MiscTagList[1] = "FLOW1,FT100,W";
    c.MiscTagList[2] = "TEMP1,TT200,R";
    // Differs from the written entries in the case of its last field. Only an upper-case W makes
    // an entry a written one, so this value is absent from the expected tails, like that of the R
    // entry.
    c.MiscTagList[3] = "LEVEL,LT300,w";
    c.MiscTagList[4] = "PRES,PT400,W";
    // Value m + 0.5 identifies the entry: 1.5 and 4.5 in the output prove that entries 1 and 4
    // were sent and that 2 and 3 were skipped without leaving a gap.
    for (int m = 1; m <= 4; ++m) state.MiscTags.Set(m, 0.5f + static_cast<float>(m));
    link.LinkClientVersion = "2.4";
    state.LabBiases.MarkChanged();
  }
};

TEST_F(TailSlotTest, FileCarriesBothVersionsTheLabSwitchAsXAndTheWrittenMiscValues) {
  Use(Transport::File);
  WriteOutputs(state, link, 0);
  const auto lines = OutLines();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 23, lines.end()),
            (std::vector<std::string>{"6.11", "2.4", "X", "1.5", "4.5"}));
  // The mark is cleared by the write even though the file shows the switch as X.
  EXPECT_EQ(state.LabBiases.Changed(), 0);
}

TEST_F(TailSlotTest, LibraryCarriesTheProgramVersionAndMarksTheLabSwitchNotWritten) {
  Use(Transport::Library);
  WriteOutputs(state, link, 0);
  ASSERT_EQ(library.listWrites.size(), 1u);
  // Skips the 18 plain slots. Four remain, one fewer than in the file, because the library's set
  // leaves out the link client's version.
  const std::vector<float> tail(library.listWrites[0].begin() + 18, library.listWrites[0].end());
  EXPECT_EQ(tail, (std::vector<float>{6.11f, -1000000.0f, 1.5f, 4.5f}));
  EXPECT_EQ(state.LabBiases.Changed(), 0);
}

// Status 5 leaves the mark at -1, where the same write with status 0 clears it. The change is
// therefore not lost with a failed cycle.
TEST_F(TailSlotTest, AFailedCycleKeepsTheLabBiasFlagOnTheLibrary) {
  Use(Transport::Library);
  WriteOutputs(state, link, 5);
  EXPECT_EQ(state.LabBiases.Changed(), -1);
}

// MV 1 of the plain set (limits 0..100) with its present setpoint, new setpoint and steady state
// as given: what the link output file carries on the steady-state and new-setpoint lines.
struct UnsafeValueCase {
  const char* label;
  float present;
  float setpoint;
  float steadyState;
  std::vector<std::string> lines;  // lines 9 and 11: steady state, new setpoint
};

class UnsafeValueTest : public OutputTest, public ::testing::WithParamInterface<UnsafeValueCase> {};

// Steady state and new setpoint are judged separately: holding back one leaves the other in place,
// and the file keeps its 23 lines.
TEST_P(UnsafeValueTest, ANonFiniteValueOrASetpointOutsideTheLimitsIsNotWritten) {
  const UnsafeValueCase& c = GetParam();
  online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
    // The present setpoint decides whether a new one outside the limits is allowed, so each case
    // sets it along with the result.
    shown.Process.Mv[1].MvSetpointInitial = c.present;
    shown.Results.MvNewSetpoint[1] = c.setpoint;
    shown.Results.MvSteadyState[1] = c.steadyState;
  });
  Use(Transport::File);
  WriteOutputs(state, link, 0);
  const auto lines = OutLines();
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ((std::vector<std::string>{lines[8], lines[10]}), c.lines);
}

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// The limits are 0 to 100. A setpoint of 100.0009765625 passes because it is over only by what the
// file's rounding to 100.001 allows, while 100.5 does not. From a present 120, a move to 110
// passes since it comes closer to the range, and 121 is held back. 3.4e38 is finite and so fails
// on the limits.
const UnsafeValueCase UnsafeValueCases[] = {
    {"WithinTheLimits", 20, 21, 11, {"11.0", "21.0"}},
    {"AtTheLimitUpToTheFilesRounding", 100, 100.0009765625f, 11, {"11.0", "100.001"}},
    {"NaNSetpoint", 20, NaN, 11, {"11.0", "X"}},
    {"InfiniteSetpoint", 20, -Inf, 11, {"11.0", "X"}},
    {"LargestFloatSetpoint", 20, 3.4e38f, 11, {"11.0", "X"}},
    {"AboveTheHighLimit", 20, 100.5f, 11, {"11.0", "X"}},
    {"BelowTheLowLimit", 20, -0.5f, 11, {"11.0", "X"}},
    {"OnItsWayBackFromAbove", 120, 110, 11, {"11.0", "110.0"}},
    {"FurtherAwayFromTheLimits", 120, 121, 11, {"11.0", "X"}},
    {"NaNSteadyState", 20, 21, NaN, {"X", "21.0"}},
    {"InfiniteSteadyState", 20, 21, Inf, {"X", "21.0"}},
};

INSTANTIATE_TEST_SUITE_P(Values, UnsafeValueTest, ::testing::ValuesIn(UnsafeValueCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Uses two transports in one test, each after its own Use, because the mark for an unwritten slot
// differs between them.
TEST_F(OutputTest, EveryTransportLeavesANonFiniteSlotUnwritten) {
  online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
    shown.Results.CvPredError[1] = NaN;
    shown.Results.MvNewSetpoint[2] = 3.4e38f;
  });
  Use(Transport::Library);
  WriteOutputs(state, link, 0);
  ASSERT_EQ(library.listWrites.size(), 1u);
  // Three leading slots, three for MV 1 and two for MV 2 come first, so MV 2's new setpoint is at
  // index 8. Over OPC the same slot is 9.
  EXPECT_EQ(library.listWrites[0][8], -1000000.0f);  // MV 2's new setpoint
  EXPECT_EQ(library.listWrites[0][9], -1000000.0f);  // CV 1's prediction error
  Use(Transport::WtOpc);
  WriteOutputs(state, link, 0);
  ASSERT_EQ(opc.listWrites.size(), 1u);
  EXPECT_EQ(opc.listWrites[0][9], OpcValue(std::string("X")));
  EXPECT_EQ(opc.listWrites[0][10], OpcValue(std::string("X")));
}

TEST_F(OutputTest, ASetLargerThanTheRegisteredListIsNotSent) {
  Use(Transport::Library);
  // Added after Use, so the registration still stands at 18 while the set grows by a version, the
  // lab switch and one miscellaneous value to 21.
  link.Config.VersionTags[1] = "VERPROG";
  link.Config.LabUpdateSwitchTag = "LABSW";
  link.Config.MiscTagCount = 1;
  link.Config.MiscTagList[1] = "FLOW1,FT100,W";
  WriteOutputs(state, link, 0);  // 21 slots for a list of 20
  // Nothing goes out at all, not even a shortened list or the watchdog, since a partial set could
  // not be told from a whole one.
  EXPECT_EQ(Sent(), 0u);
}

// A folder missing now may be made meanwhile: the file is tried 11 times 1 s apart. A folder where
// the file should be stays there: the write gives up at once. Either way the banner names the file
// until a write succeeds.
struct UnreplaceableCase {
  const char* name;
  bool folderInPlace;  // else the controller's folder is missing
  double waited;       // seconds
};

class UnreplaceableOutputTest : public OutputTest,
                                public ::testing::WithParamInterface<UnreplaceableCase> {};

// The waits pass on the test clock, so the 11 s case is measured there. The upper bound matters as
// much as the lower one: it shows that a folder in the way causes no retries.
TEST_P(UnreplaceableOutputTest, IsTriedWhileWaitingMayHelpAndKeptAsItWas) {
  const UnreplaceableCase& c = GetParam();
  Use(Transport::File);
  const auto folder = state.StartUp().OnlineDir / "LINK1";
  const auto file = folder / "LINK1.out";
  if (c.folderInPlace) {
    // Makes a folder under the very name of the output file, so the controller's own folder exists
    // and only the target is blocked.
    std::filesystem::create_directories(file);
  } else {
    online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
      // Moves the displayed controller to a folder that is not there. The path looked for in the
      // banner is taken from the displayed state afterwards and so names this folder.
      shown.Folder = state.StartUp().OnlineDir / "MISSING";
    });
  }
  const auto start = env.clock.Now();
  WriteOutputs(state, link, 7);
  const double waited = std::chrono::duration<double>(env.clock.Now() - start).count();
  EXPECT_GE(waited, c.waited);
  EXPECT_LT(waited, c.waited + 0.2);
  EXPECT_EQ(state.Diagnostics.OpenFailed(), -1);
  EXPECT_NE(state.Diagnostics.OutFileWaitText().find(online::OutputTimeOutNote), std::string::npos);
  const std::string written = state.Displayed().PathOf(".out").string();
  EXPECT_NE(online::BannerText(state).find(online::WriteFailedPrefix + written), std::string::npos)
      << online::BannerText(state);
  // The second half needs the obstacle gone and a successful write, which only the blocked-file
  // case sets up.
  if (!c.folderInPlace) return;
  // The failed write must not have removed or replaced the folder. The remove that follows also
  // throws if anything was left inside it.
  EXPECT_TRUE(std::filesystem::is_directory(file));
  std::filesystem::remove(file);
  WriteOutputs(state, link, 7);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  // One successful write is enough to clear the note, even though the status written is still 7.
  EXPECT_EQ(online::BannerText(state), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreplaceableOutputTest,
                         ::testing::Values(UnreplaceableCase{"MissingFolder", false, 11.0},
                                           UnreplaceableCase{"FolderInPlace", true, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A full write of every transport reports whether the values reached the plant: what did not carry
// them and why.
enum class Fault { None, DiskFull, NoLibrary, NoTagSet, MoreOutputsThanTags, NoModule, OpcRefused };

// One transport with one fault. A null target stands for a delivered set, for which WriteOutputs
// returns no failure.
struct UndeliveredCase {
  const char* name;
  Transport transport;
  Fault fault;
  const char* target;  // the file below the online folder or the link program; none: delivered
  const char* cause;
};

class UndeliveredOutputTest : public OutputTest,
                              public ::testing::WithParamInterface<UndeliveredCase> {
 protected:
  // Writes the outputs with status 0 under the case's fault.
  std::optional<online::OutputFailure> Write() {
    // Held in an optional so that only the full-disk case limits file sizes, and declared outside
    // the switch so that the limit lasts until WriteOutputs has returned.
    std::optional<fs::testing::FileSizeLimit> room;
    switch (GetParam().fault) {
      case Fault::None:
        break;
      case Fault::DiskFull:
        room.emplace(8);  // not even the five lines of a link switched off
        break;
      case Fault::NoLibrary:
        // Taken away after Use, so the tag list was still registered; what fails is the write
        // itself.
        link.Library = nullptr;
        break;
      case Fault::NoTagSet:
        library.listWriteResult = 0;
        break;
      case Fault::MoreOutputsThanTags:
        // Below the 18 slots of the plain set, so the set has more outputs than registered tags.
        link.RegisteredWriteCount = 10;
        break;
      case Fault::NoModule:
        link.RtpOpc = nullptr;
        break;
      case Fault::OpcRefused:
        opc.writesTaken = false;
        break;
    }
    return WriteOutputs(state, link, 0);
  }
};

TEST_P(UndeliveredOutputTest, SaysWhatDidNotCarryTheValuesWhileTheLinkIsOn) {
  const UndeliveredCase& c = GetParam();
  Use(c.transport);
  std::optional<online::OutputFailure> expected;
  if (c.target != nullptr) {
    // The file link names the full path of the file, the other transports just their link program.
    const std::string target = c.transport == Transport::File
                                   ? (state.StartUp().OnlineDir / c.target).string()
                                   : std::string(c.target);
    expected = online::OutputFailure{target, c.cause};
  }
  EXPECT_EQ(Write(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndeliveredOutputTest,
    ::testing::Values(
        UndeliveredCase{"FileWritten", Transport::File, Fault::None, nullptr, nullptr},
        UndeliveredCase{"FileOnAFullDisk", Transport::File, Fault::DiskFull, "LINK1/LINK1.out",
                        "File too large"},
        UndeliveredCase{"LibrarySent", Transport::Library, Fault::None, nullptr, nullptr},
        UndeliveredCase{"LibraryNotLoaded", Transport::Library, Fault::NoLibrary, "TORVELNK",
                        LibraryNotLoadedCause},
        UndeliveredCase{"LibraryWithoutTagSet", Transport::Library, Fault::NoTagSet, "TORVELNK",
                        NoTagSetCause},
        UndeliveredCase{"LibraryWithTooFewTags", Transport::Library, Fault::MoreOutputsThanTags,
                        "TORVELNK", UnregisteredOutputsCause},
        UndeliveredCase{"OpcWritten", Transport::WtOpc, Fault::None, nullptr, nullptr},
        UndeliveredCase{"OpcRefused", Transport::WtOpc, Fault::OpcRefused, "TORVEOPC",
                        OpcNotWrittenCause},
        UndeliveredCase{"OpcModuleMissing", Transport::RtpOpc, Fault::NoModule, "RTPOPC",
                        OpcModuleMissingCause}),
    [](const auto& info) { return std::string(info.param.name); });

// Moves of a successful run that nothing failed to write and that still reach no plant: each
// transport says why, in words and as the run's outcome. Moves computed from plant values past the
// input age limit or from a link input file not taken, and moves for a link program that is not
// running, are held back before anything is written: the plant is told the held-back run's status
// and a service factor of 0, and no result of the run.
enum class Nowhere { LinkOff, Standby, LinkProgramDown, ValuesTooOld, RunTooLongAgo, NotTaken };

// One reason for holding the moves back on one transport, with the words and the outcome expected
// for it.
struct NowhereCase {
  const char* name;
  Transport transport;
  Nowhere why;
  const char* cause;
  online::MovesHeldBack reason;
};

class NowhereTest : public OutputTest, public ::testing::WithParamInterface<NowhereCase> {};

// Each case starts from values and a run recent enough to be sent, then spoils one condition. The
// failure's reason is passed through online::Judge, so the status expected at the plant is the one
// the run is given and not a number repeated here.
TEST_P(NowhereTest, SaysWhyTheMovesReachNoPlant) {
  const NowhereCase& c = GetParam();
  Use(c.transport);
  {
    // The entry is copied, changed and put back, so its other fields keep their values. The 60 s
    // period is a term of the age limit.
    common::QueueEntry line = state.Queue.Entry(1);
    line.QueuePeriod = 60;
    state.Queue.HoldEntry(1, line);
  }
  state.LinkControl.SetPeriod(1, 20);  // values older than 3 x 20 + 60 + 5 s are too old
  const auto limit = std::chrono::seconds(125);
  // The values were already 5 s old when taken, and this counts towards their age at the time of
  // writing.
  link.ValuesTaken = {1, env.clock.Monotonic(), std::chrono::seconds(5)};
  state.RunCalledAt[1] = env.clock.Monotonic();
  switch (c.why) {
    case Nowhere::LinkOff:
      state.LinkControl.TurnOff(1);
      break;
    case Nowhere::Standby:
      link.StandbyFlag = 1;
      break;
    case Nowhere::LinkProgramDown:
      link.LinkProgramMissing = true;
      break;
    case Nowhere::ValuesTooOld:
      // Read 5 s old, then the pass stopped past the limit.
      env.clock.Hold(limit - std::chrono::seconds(4));
      break;
    case Nowhere::RunTooLongAgo:
      // Values read since the run are fresh, but the moves were computed from older ones.
      env.clock.Hold(limit + std::chrono::seconds(1));
      link.ValuesTaken = {1, env.clock.Monotonic(), std::chrono::seconds(0)};
      break;
    case Nowhere::NotTaken:
      // This text must come back in the failure's found field and at the end of the verdict's
      // cause. In the other cases it is left as the fixture has it.
      link.InputNotTaken = "LINK1.in: changing at every look";
      break;
  }
  const auto failure = WriteOutputs(state, link, 0);
  ASSERT_TRUE(failure.has_value());
  // With the link off the switch is to blame and not the link program, so the target differs.
  EXPECT_EQ(failure->target,
            c.why == Nowhere::LinkOff ? online::LinkSwitchTarget : ProgramOf(c.transport));
  EXPECT_EQ(failure->found, link.InputNotTaken);
  EXPECT_EQ(failure->reason, c.reason);
  const online::RunVerdict verdict =
      online::Judge({.heldBack = failure->reason, .found = failure->found});
  EXPECT_EQ(verdict.cause, c.cause + link.InputNotTaken);
  // These two cases take the short paths that ShortWriteTest covers; the held-back status and zero
  // service factor checked below do not apply to them.
  if (c.why == Nowhere::LinkOff || c.why == Nowhere::Standby) return;
  const auto status = static_cast<float>(verdict.status);
  EXPECT_TRUE(library.listWrites.empty());
  EXPECT_TRUE(opc.listWrites.empty());
  switch (c.transport) {
    case Transport::File: {
      std::vector<std::string> expected = Head("RUN");
      expected.insert(expected.end(), {"1", std::to_string(verdict.status), "0.0"});
      // Fills up with X to whatever length the file has, so the comparison alone would accept a
      // wrong length; the check for 23 lines settles it.
      expected.resize(OutLines().size(), "X");
      EXPECT_EQ(OutLines(), expected);
      EXPECT_EQ(expected.size(), 23u);  // the lines of the plain set, results not written
      break;
    }
    case Transport::Library:
      EXPECT_EQ(library.singleWrites, (std::vector<RecordingLibrary::SingleWrite>{
                                          {"WD", 1}, {"ABORT", status}, {"SF", 0.0f}}));
      break;
    case Transport::WtOpc:
    case Transport::RtpOpc:
      // Three single writes to the first three handles and no list, so the items for the results
      // are not written at all.
      EXPECT_EQ(Opc(c.transport).singleWrites,
                (std::vector<std::pair<OpcValue, long>>{{1.0f, 101}, {status, 102}, {0.0f, 103}}));
      break;
  }
}

// In PREDICT no move is meant for the plant: a link switched off is no reason to say so.
TEST_F(OutputTest, ALinkSwitchedOffInPredictKeepsNothingBack) {
  Use(Transport::File);
  {
    common::QueueEntry line = state.Queue.Entry(1);
    // The one difference from the FileLinkOff case, which reports a failure for the same switch
    // position.
    line.QueuePredictFlag = 1;
    state.Queue.HoldEntry(1, line);
  }
  state.LinkControl.TurnOff(1);
  EXPECT_EQ(WriteOutputs(state, link, 0), std::nullopt);
}

TEST_F(OutputTest, MovesJustInsideTheAgeLimitAreSent) {
  Use(Transport::Library);
  {
    common::QueueEntry line = state.Queue.Entry(1);
    line.QueuePeriod = 60;
    state.Queue.HoldEntry(1, line);
  }
  state.LinkControl.SetPeriod(1, 20);
  link.ValuesTaken = {1, env.clock.Monotonic(), std::chrono::seconds(5)};
  state.RunCalledAt[1] = env.clock.Monotonic();
  // 5 + 120 is exactly 125 s, the limit itself. Only values older than that are held back, so the
  // full list must go out.
  env.clock.Hold(std::chrono::seconds(120));
  EXPECT_EQ(WriteOutputs(state, link, 0), std::nullopt);
  EXPECT_EQ(library.listWrites.size(), 1u);
}

// Standby over OPC runs on the RtpOpc module and the other OPC cases on WtOpc, so both modules are
// covered without a row for each pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, NowhereTest,
    ::testing::Values(
        NowhereCase{"FileLinkOff", Transport::File, Nowhere::LinkOff, online::LinkOffCause,
                    online::MovesHeldBack::LinkOff},
        NowhereCase{"LibraryLinkOff", Transport::Library, Nowhere::LinkOff, online::LinkOffCause,
                    online::MovesHeldBack::LinkOff},
        NowhereCase{"OpcLinkOff", Transport::WtOpc, Nowhere::LinkOff, online::LinkOffCause,
                    online::MovesHeldBack::LinkOff},
        NowhereCase{"FileStandby", Transport::File, Nowhere::Standby, online::PlantStandbyCause,
                    online::MovesHeldBack::PlantStandby},
        NowhereCase{"LibraryStandby", Transport::Library, Nowhere::Standby,
                    online::PlantStandbyCause, online::MovesHeldBack::PlantStandby},
        NowhereCase{"OpcStandby", Transport::RtpOpc, Nowhere::Standby, online::PlantStandbyCause,
                    online::MovesHeldBack::PlantStandby},
        NowhereCase{"FileLinkProgramDown", Transport::File, Nowhere::LinkProgramDown,
                    online::LinkProgramDownCause, online::MovesHeldBack::LinkProgramDown},
        NowhereCase{"FileValuesTooOld", Transport::File, Nowhere::ValuesTooOld,
                    online::PlantValuesTooOldCause, online::MovesHeldBack::PlantValuesTooOld},
        NowhereCase{"LibraryValuesTooOld", Transport::Library, Nowhere::ValuesTooOld,
                    online::PlantValuesTooOldCause, online::MovesHeldBack::PlantValuesTooOld},
        NowhereCase{"OpcValuesTooOld", Transport::WtOpc, Nowhere::ValuesTooOld,
                    online::PlantValuesTooOldCause, online::MovesHeldBack::PlantValuesTooOld},
        NowhereCase{"LibraryRunTooLongAgo", Transport::Library, Nowhere::RunTooLongAgo,
                    online::PlantValuesTooOldCause, online::MovesHeldBack::PlantValuesTooOld},
        NowhereCase{"FileValuesNotTaken", Transport::File, Nowhere::NotTaken,
                    online::PlantValuesNotTakenCause, online::MovesHeldBack::PlantValuesNotTaken}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputTest, ThePlantLinkCarriesTheProcessLinkCalls) {
  Use(Transport::Library);
  PlantLink plant(state, link);
  // The call goes through the interface that the online side knows, which takes the status alone;
  // the state and the link are those given to the PlantLink.
  online::ProcessLink& processLink = plant;
  processLink.WriteOutputs(0);
  EXPECT_EQ(library.listWrites.size(), 1u);
}

}  // namespace
}  // namespace torve::processlink::testing
