// Link programs of every shape writing their input file on a file system that keeps whole seconds
// of file times, looked at on the display cycle's own schedule (a pass every link period, a look
// again half a second later while the read pass asks for one), all in virtual time: whatever the
// writer does, no value it never wrote whole and no mix of two of its versions is taken; a writer
// that puts each new file in place whole (rename) is taken at every pass with values at most one
// pass old, at any rate; one whose file is never fit to take is said, with the path and the
// reason, within the short-file limit, and its moves are held back.

#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "WholeSecondFolder.h"
#include "torve/online/MovesNotSent.h"
#include "torve/processlink/Messages.h"
#include "torve/processlink/PlantLink.h"

namespace torve::processlink::testing {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

constexpr milliseconds LookAgainAfter = 500ms;
constexpr milliseconds InputShortLimit = 5s;
constexpr int PassCount = 12;
constexpr int VersionedFrom = 6;  // from here on every value of version k reads k

enum class WriterShape {
  Renamed,           // writes a file beside and renames it over the input file
  RewrittenInPlace,  // writes its whole new text over the old one, in one write
  AppendsCopies,     // writes one copy, then appends each new copy after it
  DeletedLineByLine  // deletes the file, then writes the new one a line at a time over its period
};

struct ShapeCase {
  const char* label;
  WriterShape shape;
  milliseconds period;  // between two versions
  bool takenEveryPass;  // else: said within the short-file limit, moves held back
  const char* reason;   // said after the path when not taken
};

class PlantWriterTest : public RuntimeFixture, public ::testing::WithParamInterface<ShapeCase> {
 protected:
  PlantWriterTest() : folder(state.StartUp().OnlineDir / "LINK1") {
    link.Config.LinkProgram = "PLANTLNK";
    n = ReadCount();
    PutQueue({"\"LINK1\",0,30,1,60"});
  }

  // The text of version `k`: the switches ask for nothing new, every other value reads k.
  std::string Text(int k) const {
    std::string text = "LINK1\r\n\"2026/03/05\"\r\n\"08:00:00\"\r\n";
    for (int i = 1; i <= n; ++i) {
      char value[32];
      std::snprintf(value, sizeof value, "%8.4f",
                    i < VersionedFrom ? (i == 1 || i == 3 ? 1.0 : 0.0) : double(k));
      text += std::string(value) + "\r\n";
    }
    return text;
  }

  void Put(const std::filesystem::path& path, const std::string& bytes, bool append,
           milliseconds at) const {
    std::ofstream(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc)) << bytes;
    folder.SetTime(path, base + at);
  }

  // Brings the file to what the writer has made of it by `at`: every write due by then, in order.
  void WriteUntil(milliseconds at) {
    const ShapeCase& c = GetParam();
    const std::filesystem::path in = InputPath("LINK1", ".in");
    const std::string first = Text(1);
    const std::size_t lines = static_cast<std::size_t>(n) + 3;
    for (;; ++step) {
      const int k =
          c.shape == WriterShape::DeletedLineByLine ? step / int(lines + 1) + 1 : step + 1;
      const std::size_t line = c.shape == WriterShape::DeletedLineByLine ? step % (lines + 1) : 0;
      const milliseconds due = WrittenAt(k) + c.period * int(line) / int(lines + 1);
      if (due > at) return;
      switch (c.shape) {
        case WriterShape::Renamed: {
          const std::filesystem::path beside = InputPath("LINK1", ".tmp");
          Put(beside, Text(k), false, due);
          std::filesystem::rename(beside, in);
          break;
        }
        case WriterShape::RewrittenInPlace:
          Put(in, Text(k), false, due);
          break;
        case WriterShape::AppendsCopies:
          Put(in, Text(k), k > 1, due);
          break;
        case WriterShape::DeletedLineByLine: {
          if (line == 0) {
            std::filesystem::remove(in);
            Put(in, "", false, due);
            break;
          }
          const std::string text = Text(k);
          std::size_t from = 0;
          for (std::size_t l = 1; l < line; ++l) from = text.find('\n', from) + 1;
          Put(in, text.substr(from, text.find('\n', from) + 1 - from), true, due);
          break;
        }
      }
      written = c.shape == WriterShape::DeletedLineByLine ? (line == lines ? k : written) : k;
    }
  }

  // When the writer begins version `k`: it began two periods before the first look.
  milliseconds WrittenAt(int k) const { return GetParam().period * (k - 3); }

  // The version every value of the read part was taken from, or 0 for values of no one version.
  int TakenVersion() const {
    const float v = link.LinkValues[VersionedFrom];
    for (int i = VersionedFrom; i <= n; ++i) {
      if (link.LinkValues[i] != v) return 0;
    }
    return static_cast<int>(v) == v && v >= 1.0f ? static_cast<int>(v) : 0;
  }

  WholeSecondFolder folder;
  ui::WallTime base = env.clock.Now();
  int n = 0;
  int step = 0;
  int written = 0;  // the newest version written whole so far
};

TEST_P(PlantWriterTest, TakesOnlyWholeVersionsOnScheduleOrSaysWhy) {
  const ShapeCase& c = GetParam();
  std::vector<std::string> faults;
  std::vector<int> passesNotTaken;
  std::optional<milliseconds> said;
  std::optional<milliseconds> firstNotTaken;
  milliseconds at{0};
  for (int pass = 0; pass < PassCount; ++pass) {
    const milliseconds scheduled = at;
    bool taken = false;
    for (;;) {
      env.clock.Hold(std::chrono::duration_cast<milliseconds>(base + at - env.clock.Now()));
      WriteUntil(at);
      state.LinkInput.ClearStatus(1);
      Read_DDEFile(state, link);
      if (state.LinkInput.Status(1) == 1) {
        const int version = TakenVersion();
        if (version == 0 || version > written)
          faults.push_back("took values of no version written whole at " +
                           std::to_string(at.count()) + " ms");
        // At most one pass old: written no earlier than a link period before the look.
        const milliseconds periodMs = std::chrono::seconds(state.LinkControl.Period(1));
        if (WrittenAt(version) < at - periodMs)
          faults.push_back("took version " + std::to_string(version) + " at " +
                           std::to_string(at.count()) + " ms");
        taken = true;
      } else if (!firstNotTaken) {
        firstNotTaken = at;
      }
      if (!said && !link.InputNotTaken.empty()) said = at;
      if (!InputRecheckIn(link).has_value()) break;
      at += LookAgainAfter;
    }
    // The first pass may meet a file put in place at that very moment: it is taken half a second
    // later, when the look again finds it quiet.
    if (!taken) passesNotTaken.push_back(pass);
    if (pass == 0 && taken) {
      EXPECT_LE(at - scheduled, LookAgainAfter);
    }
    at = scheduled + std::chrono::seconds(state.LinkControl.Period(1));
  }
  EXPECT_THAT(faults, ::testing::IsEmpty());
  if (c.takenEveryPass) {
    EXPECT_THAT(passesNotTaken, ::testing::IsEmpty());
    EXPECT_TRUE(link.InputNotTaken.empty());
    return;
  }
  EXPECT_EQ(passesNotTaken.size(), static_cast<std::size_t>(PassCount));
  ASSERT_TRUE(said && firstNotTaken);
  EXPECT_LE(*said - *firstNotTaken, InputShortLimit + LookAgainAfter);
  EXPECT_THAT(
      state.Diagnostics.FileEofText(),
      ::testing::EndsWith(IncompleteInputFileNote + InputPath("LINK1", ".in").string() + c.reason));
  // The moves of its runs are held back with that cause, so their records say 0.
  link.StandbyFlag = 0;
  const std::optional<online::OutputFailure> failure = WriteOutputs(state, link, 0);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->reason, online::MovesHeldBack::PlantValuesNotTaken);
  EXPECT_THAT(failure->found, ::testing::HasSubstr(c.reason));
}

INSTANTIATE_TEST_SUITE_P(
    Writers, PlantWriterTest,
    ::testing::Values(ShapeCase{"RenamedEvery100ms", WriterShape::Renamed, 100ms, true, ""},
                      ShapeCase{"RenamedEvery250ms", WriterShape::Renamed, 250ms, true, ""},
                      ShapeCase{"RenamedEvery2s", WriterShape::Renamed, 2s, true, ""},
                      ShapeCase{"RewrittenInPlaceBackToBack", WriterShape::RewrittenInPlace, 100ms,
                                false, NeverQuietNote},
                      ShapeCase{"RewrittenInPlace4TimesASecond", WriterShape::RewrittenInPlace,
                                250ms, false, NeverQuietNote},
                      ShapeCase{"AppendsCopiesEverySecond", WriterShape::AppendsCopies, 1s, false,
                                ExtraTextNote},
                      ShapeCase{"DeletedAndRewrittenLineByLineEvery100ms",
                                WriterShape::DeletedLineByLine, 100ms, false, ValuesMissingNote}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::processlink::testing
