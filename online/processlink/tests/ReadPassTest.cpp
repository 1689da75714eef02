// The read pass: link input files by age, completeness and damage, the plant's switches turned
// into queue requests, the link library's and the OPC modules' values, and which read is mapped.

#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string_view>

#include "RuntimeFixture.h"
#include "torve/common/Limits.h"
#include "torve/online/FileAccess.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/Report.h"
#include "torve/processlink/Messages.h"
#include "torve/processlink/PlantLink.h"
#include "torve/textio/Lines.h"

namespace torve::processlink::testing {
namespace {

constexpr int MarkerIndex = 6;  // MV 1 "Validity High"

// A Unix socket bound at a path: an entry with a date that no open can read.
class Socket {
 public:
  explicit Socket(const std::filesystem::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  }
  ~Socket() { ::close(fd_); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

 private:
  int fd_;
};

class ReadPassTest : public RuntimeFixture {
 protected:
  ReadPassTest() {
    link.Config.LinkProgram = "PLANTLNK";
    state.Hooks.SetupHistoryDatabase = [this](online::OnlineState&, int) { ++historySetups; };
  }
  float Marker() const { return state.Displayed().Tuning.Mv[1].MvValidHigh; }
  void ExpectQueueFlags(int entry, int start, int countdown, int predict) const {
    EXPECT_EQ(state.Queue.StartFlag(entry), start);
    EXPECT_EQ(state.Queue.Countdown(entry), countdown);
    EXPECT_EQ(state.Queue.PredictFlag(entry), predict);
  }
  // Each wait returns once more than its time has passed, so a few clock ticks more.
  void ExpectWaited(double seconds) const {
    EXPECT_GE(Elapsed(), seconds);
    EXPECT_LT(Elapsed(), seconds + 0.2);
  }
  online::FileVersionSlot QueueVersion() const {
    return online::VersionOf(state.StartUp().OnlineDir / "torvedbs.que");
  }

  int historySetups = 0;  // one per entry with a start request, each time the queue is written
};

struct AgeCase {
  int age;
  bool read;
};

class FileAgeTest : public ReadPassTest, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(FileAgeTest, AFileOlderThanThreeLinkPeriodsAndARunPeriodAndFiveSecondsIsStale) {
  PutQueue({"\"LINK1\",0,30,1,60"});
  PutInput("LINK1", ".in", Values({{1, "1"}, {MarkerIndex, "77"}}), GetParam().age);
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), GetParam().read ? 1 : 0);
  EXPECT_EQ(state.LinkInput.FileTime(1).has_value(), GetParam().read);
  EXPECT_EQ(Marker(), GetParam().read ? 77.0f : common::Unbounded);
}

INSTANTIATE_TEST_SUITE_P(Ages, FileAgeTest,
                         ::testing::Values(AgeCase{2, true}, AgeCase{125, true},
                                           AgeCase{126, false}));

TEST_F(ReadPassTest, APreviousCopyIsReadWhenTheFileIsMissing) {
  PutQueue({"\"LINK1\",0,30,1,60"});
  PutInput("LINK1", ".in0", Values({{1, "1"}, {MarkerIndex, "77"}}), 30);
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  ASSERT_TRUE(state.LinkInput.FileTime(1));
  EXPECT_EQ(state.LinkInput.FileTime(1), online::VersionOf(InputPath("LINK1", ".in0")));
  EXPECT_EQ(Marker(), 77.0f);
  EXPECT_EQ(state.Displayed().FileDate, "2026/03/05");
  EXPECT_EQ(state.Displayed().FileTime, "07:59:00");
}

TEST_F(ReadPassTest, NoFileGivesNoReadAndNoRequest) {
  PutQueue({"\"LINK1\",0,30,1,60"});
  state.LinkInput.NoteFileTime(1, online::FileVersion{});
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_FALSE(state.LinkInput.FileTime(1));
  ExpectQueueFlags(1, 0, 30, 1);
}

TEST_F(ReadPassTest, AnEntrySwitchedOffIsNotRead) {
  PutQueue({"\"LINK1\",0,30,1,60"});
  PutInput("LINK1", ".in", Values({{MarkerIndex, "77"}}));
  state.LinkControl.TurnOff(1);
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_FALSE(state.LinkInput.FileTime(1));
  ExpectQueueFlags(1, 0, 30, 1);  // master 0 in the file, never looked at
  EXPECT_EQ(Marker(), common::Unbounded);
}

// A file without its optional values may still be in writing: it is taken, those values read 0,
// when a look half a second after the first finds it unchanged, never waited for within a pass.
TEST_F(ReadPassTest, MissingLastMiscAndLabSwitchValuesReadZeroOnceTheFileStaysTheSame) {
  const int n = ReadCount(), misc = link.Config.MiscTagCount;
  link.LinkValues.fill(9.0f);
  PutQueue({"\"LINK1\",0,30,1,60"});
  PutInput("LINK1", ".in", Values({{1, "1"}, {MarkerIndex, "77"}}, n - misc - 1));
  Read_DDEFile(state, link);
  EXPECT_DOUBLE_EQ(Elapsed(), 0.0);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_EQ(Marker(), common::Unbounded);
  EXPECT_TRUE(InputRecheckIn(link).has_value());
  env.clock.Hold(std::chrono::milliseconds(500));
  Read_DDEFile(state, link);
  EXPECT_DOUBLE_EQ(Elapsed(), 0.5);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  for (int k = n - misc; k <= n; ++k) EXPECT_EQ(link.LinkValues[k], 0.0f) << k;
  EXPECT_EQ(link.LinkValues[n + 1], 9.0f);  // past the read part
  EXPECT_EQ(Marker(), 77.0f);
  EXPECT_FALSE(InputRecheckIn(link).has_value());
}

struct TornFileCase {
  const char* label;
  bool optionalValues;  // the file holds the last MiscTagCount + 1 values
  int looksAtWhole;     // the looks at the whole file that take it, the last one taking it
};

// A link program writing its file in place, caught at every byte: each cut file is either taken
// with exactly the values of the whole file or not taken at all, and the whole file is taken
// when looked at again.
class TornInputFileTest : public ReadPassTest, public ::testing::WithParamInterface<TornFileCase> {
 protected:
  // The file as the link library writes it ("%8.4f", one value a line), and its values.
  std::string WholeFile(std::vector<float>& values) const {
    const int n = ReadCount();
    const int written = GetParam().optionalValues ? n : n - link.Config.MiscTagCount - 1;
    values.assign(n + 1, 0.0f);
    std::string bytes = "LINK1\r\n\"2026/03/05\"\r\n\"07:59:00\"\r\n";
    for (int k = 1; k <= written; ++k) {
      // Master, watchdog and PRED/CONTROL 1, standby 0: the switches ask for nothing.
      const float value = k <= 3 ? 1.0f : k <= 5 ? 0.0f : 100.0f + 1.2345f * static_cast<float>(k);
      char text[32];
      std::snprintf(text, sizeof text, "%8.4f", value);
      values[k] = std::strtof(text, nullptr);
      bytes += std::string(text) + "\r\n";
    }
    return bytes;
  }
  void Write(std::string_view bytes) {
    temp.Put("online/LINK1/LINK1.in", std::string(bytes));
    std::filesystem::last_write_time(InputPath("LINK1", ".in"),
                                     std::chrono::file_clock::from_sys(env.clock.Now()));
  }
  bool TakenAs(const std::vector<float>& values) const {
    return std::equal(values.begin() + 1, values.end(), link.LinkValues.begin() + 1);
  }
};

TEST_P(TornInputFileTest, ACutFileIsCountedShortUntilTheWholeFileIsTaken) {
  PutQueue({"\"LINK1\",0,30,1,60"});
  std::vector<float> values;
  const std::string whole = WholeFile(values);
  const std::vector<float> untouched(values.size(), -7.0f);
  std::vector<std::size_t> takenCuts, wholeNotTaken;
  // The writes fall a quarter of a second into their seconds, on a file system that keeps the
  // fraction (a whole-second time may stand for any moment of its second).
  env.clock.Hold(std::chrono::milliseconds(250));
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    link.InputLooks[1].forget();
    link.LinkValues.fill(-7.0f);
    state.LinkInput.ClearStatus(1);
    Write(std::string_view(whole).substr(0, cut));
    Read_DDEFile(state, link);
    if (state.LinkInput.Status(1) != 0 || !TakenAs(untouched) || !InputRecheckIn(link).has_value())
      takenCuts.push_back(cut);
    // The writer finishes at once; the display cycle comes back half a second later.
    Write(whole);
    env.clock.Hold(std::chrono::milliseconds(500));
    for (int look = 1; look <= GetParam().looksAtWhole; ++look) {
      Read_DDEFile(state, link);
      const bool taken = state.LinkInput.Status(1) == 1;
      if (look < GetParam().looksAtWhole ? taken || !TakenAs(untouched)
                                         : !taken || !TakenAs(values))
        wholeNotTaken.push_back(cut);
      env.clock.Hold(std::chrono::milliseconds(500));
    }
  }
  EXPECT_THAT(takenCuts, ::testing::IsEmpty());
  EXPECT_THAT(wholeNotTaken, ::testing::IsEmpty());
  ExpectQueueFlags(1, 0, 30, 1);
  EXPECT_EQ(state.Diagnostics.FileEofText(), "");
}

INSTANTIATE_TEST_SUITE_P(Files, TornInputFileTest,
                         ::testing::Values(TornFileCase{"Sound", true, 1},
                                           TornFileCase{"WithoutOptionalValues", false, 2}),
                         [](const auto& info) { return std::string(info.param.label); });

struct DamageCase {
  const char* label;
  int valueCount;   // values less than the displayed controller's N
  int textFromEnd;  // a text in value N - textFromEnd; -1 for none
};

class DamagedFileTest : public ReadPassTest, public ::testing::WithParamInterface<DamageCase> {};

// A short or damaged file is never waited for: the pass that first finds it takes nothing from
// it, asks for nothing and has it looked at again soon; one still incomplete at a pass 5 s or
// more later asks for the stop, is noted and said in the banner, until a complete file is read.
TEST_P(DamagedFileTest, IsNotWaitedForAndAsksForTheStopWhenStillIncompleteAtALaterPass) {
  PutQueue({"\"LINK1\",0,30,0,60"});
  std::map<int, std::string> set{{1, "1"}, {MarkerIndex, "77"}};
  if (GetParam().textFromEnd >= 0) set.emplace(ReadCount() - GetParam().textFromEnd, "n/a");
  PutInput("LINK1", ".in", Values(set, ReadCount() - GetParam().valueCount));
  Read_DDEFile(state, link);
  EXPECT_DOUBLE_EQ(Elapsed(), 0.0);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_EQ(state.Diagnostics.FileEofText(), "");
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), "");
  ExpectQueueFlags(1, 0, 30, 0);
  EXPECT_EQ(Marker(), common::Unbounded);
  EXPECT_TRUE(InputRecheckIn(link).has_value());

  env.clock.Hold(std::chrono::seconds(5));  // a later pass, the file as incomplete
  PutInput("LINK1", ".in", Values(set, ReadCount() - GetParam().valueCount));
  Read_DDEFile(state, link);
  EXPECT_DOUBLE_EQ(Elapsed(), 5.0);
  const std::string noted = online::GeneralDate(env.clock.Now()) + IncompleteInputFileNote +
                            InputPath("LINK1", ".in").string() + ValuesMissingNote;
  EXPECT_EQ(state.Diagnostics.FileEofText(), noted);
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), noted);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_TRUE(state.LinkInput.FileTime(1));
  ExpectQueueFlags(1, -1, 0, 1);
  EXPECT_TRUE(QueueVersion());
  EXPECT_EQ(Marker(), common::Unbounded);
  EXPECT_FALSE(InputRecheckIn(link).has_value());

  env.clock.Hold(std::chrono::seconds(20));  // a complete file at last
  PutInput("LINK1", ".in", Values({{1, "1"}, {MarkerIndex, "77"}}));
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  EXPECT_EQ(Marker(), 77.0f);
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    // N - 3 values lack the two misc values, the lab update switch and one value more.
    ::testing::Values(DamageCase{"OneMoreValueMissing", 4, -1},
                      DamageCase{"TextInAValueField", 0, 100},
                      DamageCase{"TextAmongTheOptionalValues", 0, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// A plant writing its file in two halves: the pass that meets the first half goes on at once,
// and the next one takes the completed file, with nothing said and nothing asked.
TEST_F(ReadPassTest, AFileCompletedBeforeTheNextPassIsTakenThen) {
  PutQueue({"\"LINK1\",0,30,1,60"});
  PutInput("LINK1", ".in", {"1", "0"});
  Read_DDEFile(state, link);
  EXPECT_DOUBLE_EQ(Elapsed(), 0.0);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  env.clock.Hold(std::chrono::milliseconds(1500));
  PutInput("LINK1", ".in", Values({{1, "1"}, {3, "1"}, {MarkerIndex, "77"}}));
  env.clock.Hold(std::chrono::milliseconds(18500));
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  EXPECT_EQ(Marker(), 77.0f);
  ExpectQueueFlags(1, 0, 30, 1);
  EXPECT_TRUE(state.Diagnostics.FileEofText().empty());
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), "");
}

TEST_F(ReadPassTest, FilesThatCannotBeOpenedGiveNoRequestAndNoMapping) {
  PutQueue({"\"LINK1\",0,30,0,60"});
  // A socket in place of each file has a date but cannot be read.
  std::filesystem::create_directories(InputPath("LINK1", ".in").parent_path());
  const Socket in(InputPath("LINK1", ".in")), in0(InputPath("LINK1", ".in0"));
  Read_DDEFile(state, link);
  ExpectWaited(24.0);  // two opens of six tries, 2 s apart
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_EQ(state.Diagnostics.OpenFailed(), -1);
  EXPECT_TRUE(state.LinkInput.FileTime(1));
  ExpectQueueFlags(1, 0, 30, 0);
}

// A writer that stalls, crashes or is killed inside its last value leaves the value without its
// line end: the file counts as short however long it stays so, the stop is asked for once it has
// been short 5 s, with the reason said, and the value is taken once its line end arrives.
TEST_F(ReadPassTest, ALastValueWithoutItsLineEndIsNeverTakenAndIsSaidToBeSo) {
  PutQueue({"\"LINK1\",0,30,1,60"});
  const int required = ReadCount() - link.Config.MiscTagCount - 1;
  std::vector<std::string> values = Values({{1, "1"}, {3, "1"}, {required, "27.3456"}}, required);
  const std::string whole = textio::JoinLines(values);
  const std::filesystem::path in = InputPath("LINK1", ".in");
  temp.Put(std::filesystem::relative(in, temp.path()),
           "LINK1\r\n\"2026/03/05\"\r\n\"07:59:00\"\r\n" + whole.substr(0, whole.size() - 5));
  std::filesystem::last_write_time(in, std::chrono::file_clock::from_sys(env.clock.Now()));
  int taken = 0;
  for (int look = 0; look < 10; ++look) {
    Read_DDEFile(state, link);
    taken += state.LinkInput.Status(1);
    EXPECT_TRUE(InputRecheckIn(link).has_value()) << look;
    env.clock.Hold(std::chrono::milliseconds(500));
  }
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(state.Diagnostics.FileEofText(), "");
  Read_DDEFile(state, link);  // 5 s after the first look
  const std::string noted = online::GeneralDate(env.clock.Now()) + IncompleteInputFileNote +
                            in.string() + LastValueOpenNote;
  EXPECT_EQ(state.Diagnostics.FileEofText(), noted);
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), noted);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  ExpectQueueFlags(1, -1, 0, 1);
  EXPECT_EQ(Marker(), common::Unbounded);

  env.clock.Hold(std::chrono::seconds(20));  // a pass later, the line end has come
  PutInput("LINK1", ".in", values);
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1),
            0);  // no optional values: taken when a second look finds the same
  env.clock.Hold(std::chrono::milliseconds(500));
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  EXPECT_EQ(link.LinkValues[required], 27.3456f);
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), "");
}

// A file that changes between the look at its version and its read is not taken at that look,
// even when the new file's time is old (a copy that keeps its time): it is taken at a later look
// that finds it the same before and after its read.
TEST_F(ReadPassTest, AFileThatChangesWhileItIsReadIsTakenOnlyAtALaterLook) {
  PutQueue({"\"LINK1\",0,30,1,60"});
  const std::filesystem::path in = InputPath("LINK1", ".in");
  std::filesystem::create_directories(in.parent_path());
  // The file cannot be opened at first; it is replaced during the first wait to open it, by one
  // whose writer has written its new values up to the marker and not the rest.
  auto socket = std::make_unique<Socket>(in);
  std::vector<std::string> mixed = Values({{1, "1"}, {3, "1"}, {MarkerIndex, "88"}});
  for (std::size_t k = MarkerIndex; k < mixed.size(); ++k) mixed[k] = "5";
  const auto id = std::make_shared<ui::Clock::TimerId>();
  *id = env.clock.StartTimer(std::chrono::seconds(1), [&, id] {
    env.clock.StopTimer(*id);
    socket.reset();
    std::filesystem::remove(in);
    PutInput("LINK1", ".in", mixed, 30);
  });
  Read_DDEFile(state, link);
  EXPECT_GE(Elapsed(), 2.0);  // one wait to open it again
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_EQ(Marker(), common::Unbounded);
  EXPECT_TRUE(InputRecheckIn(link).has_value());

  // The writer is done before the next look.
  PutInput("LINK1", ".in", Values({{1, "1"}, {3, "1"}, {MarkerIndex, "88"}}), 30);
  env.clock.Hold(std::chrono::milliseconds(500));
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  EXPECT_EQ(Marker(), 88.0f);
  EXPECT_EQ(link.LinkValues[MarkerIndex + 1], 0.0f);
  EXPECT_FALSE(InputRecheckIn(link).has_value());
}

// A file dated ahead of this computer's clock (a file server whose clock runs fast) never looks
// old enough: it is taken when a look half a second after the first finds it unchanged.
TEST_F(ReadPassTest, AFileDatedAheadOfTheClockIsTakenWhenASecondLookFindsItUnchanged) {
  PutQueue({"\"LINK1\",0,30,1,60"});
  PutInput("LINK1", ".in", Values({{1, "1"}, {3, "1"}, {MarkerIndex, "77"}}), -10);
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_TRUE(InputRecheckIn(link).has_value());
  env.clock.Hold(std::chrono::milliseconds(500));
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  EXPECT_EQ(Marker(), 77.0f);
  EXPECT_FALSE(InputRecheckIn(link).has_value());
}

struct SwitchCase {
  const char* label;
  std::string master, watchdog, predControl, standby;
  std::array<int, 3> before;  // start flag, countdown, predict flag
  std::array<int, 3> after;
  bool queueWritten;
  int watchdogEcho, standbyFlag;
};

class SwitchTest : public ReadPassTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, TurnsThePlantsSwitchesIntoQueueRequests) {
  const SwitchCase& c = GetParam();
  PutQueue({"\"LINK1\"," + std::to_string(c.before[0]) + "," + std::to_string(c.before[1]) + "," +
            std::to_string(c.before[2]) + ",60"});
  PutInput("LINK1", ".in",
           Values({{1, c.master}, {2, c.watchdog}, {3, c.predControl}, {5, c.standby}}));
  ASSERT_TRUE(online::ReadOnlineQueue(state));
  const auto before = QueueVersion();
  Read_DDEFile(state, link);
  ExpectQueueFlags(1, c.after[0], c.after[1], c.after[2]);
  EXPECT_EQ(QueueVersion() != before, c.queueWritten);
  EXPECT_EQ(link.WatchdogEcho, c.watchdogEcho);
  EXPECT_EQ(link.StandbyFlag, c.standbyFlag);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
}

// Each: master, watchdog, PRED/CONTROL and standby values; queue flags before and after; whether
// the queue was written; the watchdog echo and standby flag.
const std::vector<SwitchCase> SwitchCases{
    {"MasterHalfStops", "0.5", "1", "1", "0", {0, 30, 0}, {-1, 0, 1}, true, 1, 0},
    {"MasterOnePointFourRuns", "1.4", "0", "1", "0", {0, 30, 1}, {0, 30, 1}, false, 0, 0},
    {"MasterOnePointFiveStops", "1.5", "0", "1", "0", {0, 30, 1}, {-1, 0, 1}, true, 0, 0},
    {"MasterBeyond16BitsStops", "70000", "0", "1", "0", {0, 30, 1}, {-1, 0, 1}, true, 0, 0},
    {"StopAlreadyPending", "0", "0", "1", "0", {-1, 0, 1}, {-1, 0, 1}, false, 0, 0},
    {"MasterStartsInPredict", "1", "0", "0", "0", {0, 0, 0}, {1, 60, 1}, true, 0, 0},
    {"PredControlZeroControls", "1", "0", "0", "0", {0, 30, 1}, {0, 30, 0}, true, 0, 0},
    {"PredControlThreePredicts", "1", "0", "3", "0", {0, 30, 0}, {0, 30, 1}, true, 0, 0},
    {"PendingStartKeepsPredict", "1", "0", "0", "0", {1, 30, 1}, {1, 30, 1}, false, 0, 0},
    {"StandbyMinusTwoIsStandby", "1", "2", "1", "-2", {0, 30, 1}, {0, 30, 1}, false, 0, 1},
    {"StandbyOneEchoNearOne", "1", "0.6", "1", "1", {0, 30, 1}, {0, 30, 1}, false, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Switches, SwitchTest, ::testing::ValuesIn(SwitchCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ReadPassTest, TheMasterSwitchStartsInPredictAndPredControlLaterSwitchesToControl) {
  PutQueue({"\"LINK1\",0,0,0,60"});
  PutInput("LINK1", ".in", Values({{1, "1"}, {3, "0"}}));
  Read_DDEFile(state, link);
  ExpectQueueFlags(1, 1, 60, 1);
  // The scheduler took the start request.
  env.Advance(std::chrono::seconds(5));
  PutQueue({"\"LINK1\",0,55,1,60"});
  PutInput("LINK1", ".in", Values({{1, "1"}, {3, "0"}}));
  Read_DDEFile(state, link);
  ExpectQueueFlags(1, 0, 55, 0);
}

TEST_F(ReadPassTest, TwoLinkedEntriesWriteTheQueueOnceAndOnlyTheDisplayedOneIsMapped) {
  PutQueue({"\"LINK1\",0,0,1,60", "\"LINK2\",0,0,1,30"});
  state.LinkControl.TurnOn(2);
  state.LinkControl.SetPeriod(2, 20);
  PutInput("LINK1", ".in", Values({{1, "1"}, {MarkerIndex, "77"}}));
  // Another controller's file: its five switches, then values in its own layout.
  PutInput("LINK2", ".in", {"1", "0", "1", "0", "0", "55", "56"});
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  EXPECT_EQ(state.LinkInput.Status(2), 1);
  ExpectQueueFlags(1, 1, 60, 1);
  ExpectQueueFlags(2, 1, 30, 1);
  EXPECT_EQ(historySetups, 2);  // one write, setting up both started entries
  EXPECT_EQ(Marker(), 77.0f);
  EXPECT_EQ(link.LinkValues[MarkerIndex], 77.0f);
}

// Each entry's file is judged on its own, and no pass waits for any of them.
TEST_F(ReadPassTest, ShortFilesOfSeveralEntriesAreEachAskedToStopAtALaterPass) {
  PutQueue({"\"LINK1\",0,30,1,60", "\"LINK2\",0,30,1,30"});
  state.LinkControl.TurnOn(2);
  PutInput("LINK1", ".in", {"1"});
  PutInput("LINK2", ".in", {"1", "0"});
  Read_DDEFile(state, link);
  EXPECT_DOUBLE_EQ(Elapsed(), 0.0);
  ExpectQueueFlags(1, 0, 30, 1);
  ExpectQueueFlags(2, 0, 30, 1);
  env.clock.Hold(std::chrono::seconds(20));
  PutInput("LINK1", ".in", {"1"});
  PutInput("LINK2", ".in", {"1", "0"});
  Read_DDEFile(state, link);
  EXPECT_DOUBLE_EQ(Elapsed(), 20.0);
  ExpectQueueFlags(1, -1, 0, 1);
  ExpectQueueFlags(2, -1, 0, 1);
  EXPECT_NE(state.Diagnostics.FileEofText().find(InputPath("LINK2", ".in").string()),
            std::string::npos);
}

class LibraryReadTest : public ReadPassTest {
 protected:
  LibraryReadTest() {
    link.Config.LinkProgram = "torvelnk ";
    link.RegisteredName = "LINK1   ";
    PutQueue({"\"LINK1\",0,30,1,60"});
    library.values.assign(ReadCount(), 0.0f);
    library.values[0] = 1.0f;   // tag 0, MASTER ON/OFF
    library.values[2] = 1.0f;   // PRED/CONTROL
    library.values[5] = 42.0f;  // tag 5, MV 1 "Validity High"
  }
};

TEST_F(LibraryReadTest, TagZeroLandsAtLinkIndexOne) {
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  EXPECT_EQ(link.LinkValues[1], 1.0f);
  EXPECT_EQ(link.LinkValues[MarkerIndex], 42.0f);
  EXPECT_EQ(Marker(), 42.0f);
  EXPECT_EQ(state.LinkInput.FileTime(1)->time, env.clock.Now());
  ExpectQueueFlags(1, 0, 30, 1);
}

TEST_F(LibraryReadTest, ARefusedReadMovesNothing) {
  library.readResult = 0;
  link.LinkValues.fill(3.0f);
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_EQ(link.LinkValues[1], 3.0f);
  EXPECT_EQ(link.LinkValues[2], 3.0f);
  ExpectQueueFlags(1, 0, 30, 1);
  EXPECT_EQ(Marker(), common::Unbounded);
}

TEST_F(LibraryReadTest, TagsRegisteredForAnotherControllerServeNoEntry) {
  link.RegisteredName = "LINK2   ";
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_EQ(link.LinkValues[1], 0.0f);
  EXPECT_EQ(Marker(), common::Unbounded);
}

class OpcReadTest : public ReadPassTest {
 protected:
  OpcReadTest() {
    link.Config.LinkProgram = " TORVEOPC";
    link.Counts.ReadCount = ReadCount();
    PutQueue({"\"LINK1\",0,30,1,60"});
    opc.items.assign(ReadCount() + 1, OpcValue(std::int16_t{0}));
    opc.items[1] = std::int16_t{1};
  }
};

TEST_F(OpcReadTest, TheFirstPassAfterConnectingSkipsOneRead) {
  link.OpcJustConnected = -1;
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_EQ(link.OpcJustConnected, 0);
  EXPECT_EQ(opc.reads, 0);
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  EXPECT_EQ(opc.reads, 1);
}

TEST_F(OpcReadTest, NumbersAndNumericTextsAreTakenABlankTagReadsZero) {
  link.LinkValues.fill(9.0f);
  opc.items[6] = OpcValue();             // an item that was not added: a blank tag
  opc.items[8] = std::string(" 12.5 ");  // a text that reads as one
  opc.items[9] = 2.25;                   // a double
  opc.items[10] = 1.5f;
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  EXPECT_EQ(link.LinkValues[6], 0.0f);
  EXPECT_EQ(link.LinkValues[8], 12.5f);
  EXPECT_EQ(link.LinkValues[9], 2.25f);
  EXPECT_EQ(link.LinkValues[10], 1.5f);
  EXPECT_EQ(link.LinkValues[ReadCount() + 1], 9.0f);
  EXPECT_EQ(link.OpcLastRead, env.clock.Now());
  EXPECT_TRUE(state.Diagnostics.AlarmMessage().empty());
}

// A value the plant sends that is no good value: at the MV's present setpoint (link index 10)
// and the CV's process value.
struct BadValueCase {
  const char* name;
  OpcValue value;
  const char* banner;  // the end of the banner
};

class OpcBadValueTest : public OpcReadTest, public ::testing::WithParamInterface<BadValueCase> {};

constexpr int SetpointIndex = 6 + 4;           // MV 1 "Present SetPoint"
constexpr int ProcessValueIndex = 6 + 36 + 6;  // CV 1 "PV for Quality Var."

TEST_P(OpcBadValueTest, KeepsTheLastValueMapsNothingAndMarksTheQualityBad) {
  // The quality tags, one column on, read good throughout.
  const auto good = static_cast<std::int16_t>(link.Config.GoodQualityCode);
  opc.items[SetpointIndex + 1] = good;
  opc.items[ProcessValueIndex + 1] = good;
  opc.items[SetpointIndex] = 41.0f;
  opc.items[ProcessValueIndex] = 7.0f;
  Read_DDEFile(state, link);
  ASSERT_EQ(state.Displayed().Process.Mv[1].MvSetpointInitial, 41.0f);
  ASSERT_EQ(state.Displayed().Process.Mv[1].MvQuality, "GOOD");
  ASSERT_EQ(state.Displayed().Process.Cv[1].CvQuality, "GOOD");
  opc.items[SetpointIndex] = GetParam().value;
  opc.items[ProcessValueIndex] = GetParam().value;
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  EXPECT_EQ(link.LinkValues[SetpointIndex], 41.0f);
  EXPECT_TRUE(link.LinkValueBad[SetpointIndex]);
  EXPECT_EQ(state.Displayed().Process.Mv[1].MvSetpointInitial, 41.0f);
  EXPECT_EQ(state.Displayed().Process.Mv[1].MvQuality, "BAD ");
  EXPECT_EQ(state.CvDcsValue[1], 7.0f);
  EXPECT_EQ(state.Displayed().Process.Cv[1].CvQuality, "BAD ");
  EXPECT_TRUE(state.Diagnostics.AlarmMessage().ends_with(GetParam().banner))
      << state.Diagnostics.AlarmMessage();
  // Good again: the value flows and the quality it had comes back.
  opc.items[SetpointIndex] = 42.0f;
  opc.items[ProcessValueIndex] = 8.0f;
  Read_DDEFile(state, link);
  EXPECT_EQ(state.Displayed().Process.Mv[1].MvSetpointInitial, 42.0f);
  EXPECT_EQ(state.Displayed().Process.Mv[1].MvQuality, "GOOD");
  EXPECT_EQ(state.CvDcsValue[1], 8.0f);
  EXPECT_EQ(state.Displayed().Process.Cv[1].CvQuality, "GOOD");
}

INSTANTIATE_TEST_SUITE_P(
    Values, OpcBadValueTest,
    ::testing::Values(
        BadValueCase{"NaN", std::nanf(""), "2 OPC Values Bad, 0 Uncertain - Last Values Kept"},
        BadValueCase{"PlusInfinity", std::numeric_limits<double>::infinity(), "Kept"},
        BadValueCase{"MinusInfinity", -std::numeric_limits<float>::infinity(), "Kept"},
        BadValueCase{"BeyondFloat", 1e300, "Kept"},
        BadValueCase{"BadQuality", OpcFault::Bad, "Kept"},
        BadValueCase{"Uncertain", OpcFault::Uncertain,
                     "0 OPC Values Bad, 2 Uncertain - Last Values Kept"},
        BadValueCase{"TextNoNumber", std::string("pump trip"), "Kept"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpcReadTest, ABadMasterSwitchAsksForNothingAndBadSwitchesKeepTheirValues) {
  link.WatchdogEcho = 1;
  link.StandbyFlag = 0;
  for (int j = 1; j <= 5; ++j) opc.items[j] = std::nanf("");
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  ExpectQueueFlags(1, 0, 30, 1);  // no stop from a master switch that reads NaN
  EXPECT_EQ(link.WatchdogEcho, 1);
  EXPECT_EQ(link.StandbyFlag, 0);
}

TEST_F(OpcReadTest, AFailedReadMapsNothingEvaluatesNoSwitchAndSetsTheBanner) {
  opc.items[1] = std::int16_t{0};  // would stop the controller
  opc.connected = false;
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  ExpectQueueFlags(1, 0, 30, 1);
  EXPECT_TRUE(state.Diagnostics.AlarmMessage().ends_with(OpcLinkDownText))
      << state.Diagnostics.AlarmMessage();
}

TEST_F(OpcReadTest, AConnectTheSecurityRefusedIsTheBannersReason) {
  opc.connected = false;
  opc.refusal = "Error: SRV user name or password refused";
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_TRUE(state.Diagnostics.AlarmMessage().ends_with(
      " Error: SRV user name or password refused - OPC Link Down, Last Values Kept"))
      << state.Diagnostics.AlarmMessage();
}

TEST_F(OpcReadTest, ARefusedConnectKeepsItsReasonOnceTheValuesAreTooOld) {
  Read_DDEFile(state, link);
  opc.connected = false;
  opc.refusal = "Error: SRV user name or password refused";
  env.clock.Hold(std::chrono::seconds(126));
  Read_DDEFile(state, link);
  EXPECT_TRUE(state.Diagnostics.AlarmMessage().ends_with(
      " Error: SRV user name or password refused" + std::string(OpcRefusedTooOldText)))
      << state.Diagnostics.AlarmMessage();
}

// Once values flow again after a failed read, the banner of the down link goes, or gives way to
// what the read found; a banner put in its place meanwhile stays.
struct DownBannerCase {
  const char* name;
  const char* refusal;      // ConnectRefusal of the failed read
  const char* putBetween;   // a banner put between the two reads, or nothing
  bool badValue;            // the read that completes holds a bad value
  const char* bannerAfter;  // how the banner ends afterwards; "" for none
};

class OpcDownBannerTest : public OpcReadTest,
                          public ::testing::WithParamInterface<DownBannerCase> {};

TEST_P(OpcDownBannerTest, GoesOnceValuesFlowAgain) {
  const DownBannerCase& c = GetParam();
  opc.connected = false;
  opc.refusal = c.refusal;
  Read_DDEFile(state, link);
  ASSERT_FALSE(state.Diagnostics.AlarmMessage().empty());
  if (c.putBetween != nullptr) state.Diagnostics.SayAlarm(c.putBetween);
  opc.connected = true;
  opc.refusal.clear();
  if (c.badValue) opc.items[7] = OpcFault::Bad;
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  if (std::string(c.bannerAfter).empty()) {
    EXPECT_EQ(state.Diagnostics.AlarmMessage(), "");
  } else {
    EXPECT_TRUE(state.Diagnostics.AlarmMessage().ends_with(c.bannerAfter))
        << state.Diagnostics.AlarmMessage();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpcDownBannerTest,
    ::testing::Values(DownBannerCase{"Refused", "Error: SRV no matching endpoint", nullptr, false,
                                     ""},
                      DownBannerCase{"Lost", "", nullptr, false, ""},
                      DownBannerCase{"BadValueFound", "", nullptr, true,
                                     "1 OPC Values Bad, 0 Uncertain - Last Values Kept"},
                      DownBannerCase{"AnotherBannerPut", "Error: SRV no matching endpoint",
                                     "solver note", false, "solver note"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpcReadTest, OnlyTheDisplayedEntryIsRead) {
  PutQueue({"\"LINK2\",0,30,1,60", "\"LINK1\",0,30,1,60"});
  state.Queue.SelectEntry(2);
  state.LinkControl.TurnOn(2);
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_EQ(state.LinkInput.Status(2), 1);
  EXPECT_EQ(opc.reads, 1);
}

TEST_F(OpcReadTest, AReadOnALostConnectionMovesNothing) {
  link.LinkValues.fill(9.0f);
  opc.connected = false;
  Read_DDEFile(state, link);
  EXPECT_EQ(opc.reads, 1);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  EXPECT_EQ(link.LinkValues[1], 9.0f);
  EXPECT_EQ(link.OpcLastRead, ui::WallTime{});
}

// A link that stops delivering: every kind of link keeps the last values while they are younger
// than the data age limit (3 link periods + the run period + 5 s = 125 s here), then marks the
// variables they feed bad, keeping the values, until a read completes again.
struct LinkKindCase {
  const char* name;
  const char* linkProgram;
  const char* youngBanner;  // how the banner ends while the values are kept; "" for none
  const char* oldBanner;    // how it ends once they are too old
};

class DeadLinkTest : public ReadPassTest, public ::testing::WithParamInterface<LinkKindCase> {
 protected:
  DeadLinkTest() {
    PutQueue({"\"LINK1\",0,30,1,60"});
    link.RegisteredName = "LINK1   ";
    link.Counts.ReadCount = ReadCount();
    link.Config.LinkProgram = GetParam().linkProgram;
  }
  // The plant sends the master switch on, PRED/CONTROL at predict, good qualities, and `value` at
  // MV 1's present setpoint and CV 1's process value.
  void Deliver(float value) {
    const auto good = static_cast<float>(link.Config.GoodQualityCode);
    const std::map<int, float> sent{{1, 1.0f},
                                    {3, 1.0f},
                                    {SetpointIndex, value},
                                    {SetpointIndex + 1, good},
                                    {ProcessValueIndex, value},
                                    {ProcessValueIndex + 1, good}};
    library.readResult = 1;
    library.values.assign(ReadCount(), 0.0f);
    opc.connected = true;
    opc.items.assign(ReadCount() + 1, OpcValue(0.0f));
    std::map<int, std::string> texts;
    for (const auto& [index, v] : sent) {
      library.values[index - 1] = v;
      opc.items[index] = v;
      texts[index] = std::to_string(v);
    }
    // The file dated now, a quarter of a second into the second on a file system that keeps
    // the fraction, and read half a second later, once quiet: its age counts from now.
    const auto into = std::chrono::duration_cast<std::chrono::milliseconds>(
        env.clock.Now() - std::chrono::floor<std::chrono::seconds>(env.clock.Now()));
    env.clock.Hold((std::chrono::milliseconds(1250) - into) % std::chrono::seconds(1));
    PutInput("LINK1", ".in", Values(texts), 0);
    env.clock.Hold(std::chrono::milliseconds(500));
  }
  // The plant stops sending: the file is no longer renewed, the library refuses the read, the
  // OPC read fails.
  void StopDelivering() {
    library.readResult = 0;
    opc.connected = false;
  }
  void ExpectVariables(float value, const char* quality) const {
    EXPECT_EQ(state.Displayed().Process.Mv[1].MvSetpointInitial, value);
    EXPECT_EQ(state.CvDcsValue[1], value);
    EXPECT_EQ(state.Displayed().Process.Mv[1].MvQuality, quality);
    EXPECT_EQ(state.Displayed().Process.Cv[1].CvQuality, quality);
  }
};

TEST_P(DeadLinkTest, LastValuesAreMarkedBadOnceOlderThanTheDataAgeLimit) {
  Deliver(7.0f);
  Read_DDEFile(state, link);
  ASSERT_EQ(state.LinkInput.Status(1), 1);
  ExpectVariables(7.0f, "GOOD");

  StopDelivering();
  env.clock.Hold(std::chrono::seconds(125));
  Read_DDEFile(state, link);
  ExpectVariables(7.0f, "GOOD");
  EXPECT_TRUE(state.Diagnostics.AlarmMessage().ends_with(GetParam().youngBanner))
      << state.Diagnostics.AlarmMessage();
  EXPECT_EQ(state.Diagnostics.AlarmMessage().empty(), std::string(GetParam().youngBanner).empty());

  env.clock.Hold(std::chrono::seconds(1));
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 0);
  ExpectVariables(7.0f, "BAD ");
  EXPECT_TRUE(state.Diagnostics.AlarmMessage().ends_with(GetParam().oldBanner))
      << state.Diagnostics.AlarmMessage();
  ExpectQueueFlags(1, 0, 30, 1);  // no switch is taken from values that old

  Deliver(8.0f);
  Read_DDEFile(state, link);
  EXPECT_EQ(state.LinkInput.Status(1), 1);
  ExpectVariables(8.0f, "GOOD");
  EXPECT_EQ(state.Diagnostics.AlarmMessage(), "");
}

TEST_P(DeadLinkTest, ALinkThatNeverDeliversMarksTheValuesBadAfterTheLimit) {
  StopDelivering();
  Read_DDEFile(state, link);
  online::testing::EditDisplayed(state, [](online::ControllerContext& shown) {
    shown.Process.Cv[1].CvQuality = "GOOD";  // as the controller's files left it
  });
  env.clock.Hold(std::chrono::seconds(126));
  Read_DDEFile(state, link);
  EXPECT_EQ(state.Displayed().Process.Cv[1].CvQuality, "BAD ");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DeadLinkTest,
    ::testing::Values(LinkKindCase{"LinkFile", "PLANTLNK", "", PlantValuesTooOldText},
                      LinkKindCase{"Library", "torvelnk ", "", PlantValuesTooOldText},
                      LinkKindCase{"Opc", " TORVEOPC", OpcLinkDownText, OpcLinkDownTooOldText}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::processlink::testing
