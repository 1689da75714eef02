// The shared helpers: waiting, checked copy, name patching, starting a program, error message.

#include <gtest/gtest.h>

#include <filesystem>

#include "ControllerFixture.h"
#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"

namespace torve::common::testing {
namespace {

using namespace std::chrono_literals;

ui::WallTime At(int hour, int minute, int second, int millisecond) {
  using namespace std::chrono;
  return sys_days{year{2026} / May / 7} + hours{hour} + minutes{minute} + seconds{second} +
         milliseconds{millisecond};
}

struct WaitCase {
  const char* what;
  ui::WallTime start;
  float seconds;
  std::chrono::milliseconds least, most;  // elapsed time on return, both included
  bool eventsRun;                         // whether a 5 ms timer ran during the wait
};

TEST(WaitSeconds, ReturnsOnceMoreThanTheTimeHasPassed) {
  const WaitCase cases[] = {
      {"across midnight", At(23, 59, 59, 500), 2.0f, 2001ms, 2020ms, true},
      {"half a second", At(12, 0, 0, 0), 0.5f, 501ms, 520ms, true},
      {"zero runs events once", At(12, 0, 0, 0), 0.0f, 1ms, 20ms, true},
      {"negative returns at once", At(12, 0, 0, 0), -1.0f, 0ms, 0ms, false},
  };
  for (const auto& c : cases) {
    ui::VirtualClock clock(c.start);
    int ticks = 0;
    clock.StartTimer(5ms, [&] { ++ticks; });
    WaitSeconds(clock, c.seconds);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock.Now() - c.start);
    EXPECT_GE(elapsed, c.least) << c.what;
    EXPECT_LE(elapsed, c.most) << c.what;
    EXPECT_EQ(ticks > 0, c.eventsRun) << c.what;
  }
}

class CopyFileCheckedTest : public ControllerTest {};

struct CopyCase {
  const char* what;
  std::string source, target;  // relative to the test folder
  std::optional<ui::Message> message;
};

TEST_F(CopyFileCheckedTest, CopiesOrReportsWhy) {
  auto at = [&](const std::string& name) { return (folder / name).string(); };
  auto badNames = [&](const std::string& source, const std::string& target) {
    return ui::Message{"TORVE", "Incorrect File Name(s): " + at(source) + " & " + at(target),
                       ui::Icon::Exclamation, ui::Buttons::OK};
  };
  const CopyCase cases[] = {
      {"a plain copy over an older target", "src.tv1", "dst.tv1", {}},
      {"a copy whatever the case of the source name", "SRC.TV1", "dst.tv1", {}},
      {"a missing source", "none.tv1", "dst.tv1", badNames("none.tv1", "dst.tv1")},
      {"a copy onto itself", "src.tv1", "src.tv1", badNames("src.tv1", "src.tv1")},
      {"a copy onto itself in another case", "src.tv1", "SRC.tv1", badNames("src.tv1", "SRC.tv1")},
      {"a missing target folder", "src.tv1", "nowhere/dst.tv1",
       badNames("src.tv1", "nowhere/dst.tv1")},
      {"a folder as the source", "sub", "dst.tv1",
       ui::Message{"TORVE", CopyPermissionText, ui::Icon::Stop, ui::Buttons::OK}},
  };
  for (const auto& c : cases) {
    folder.Put("src.tv1", "new bytes\r\n");
    folder.Put("dst.tv1", "old bytes\r\n");
    folder.Put("sub/file", "x");
    ui::ScriptedDialogs answers;
    if (c.message) answers.ExpectMessage(*c.message);
    EXPECT_EQ(CopyFileChecked(answers, folder / c.source, folder / c.target), !c.message)
        << c.what;
    EXPECT_TRUE(answers.AllAnswered()) << c.what;
    EXPECT_EQ(folder.Get("dst.tv1"), c.message ? "old bytes\r\n" : "new bytes\r\n") << c.what;
    EXPECT_EQ(folder.Get("src.tv1"), "new bytes\r\n") << c.what;
  }
}

TEST(CopyFailureMessage, OneMessagePerKindOfFailure) {
  const std::pair<fs::ErrorKind, ui::Message> cases[] = {
      {fs::ErrorKind::InUse, {"TORVE", "Cannot Copy An Open File. Close It And Try Again",
                              ui::Icon::Stop, ui::Buttons::OK}},
      {fs::ErrorKind::PermissionDenied,
       {"TORVE", "Copy Permission Denied - Check Disk Write Protect, Or File In Use",
        ui::Icon::Stop, ui::Buttons::OK}},
      {fs::ErrorKind::NotFound,
       {"TORVE", "Incorrect File Name(s): /a/b.tv1 & /c/d.tv1", ui::Icon::Exclamation,
        ui::Buttons::OK}},
      {fs::ErrorKind::SameFile,
       {"TORVE", "Incorrect File Name(s): /a/b.tv1 & /c/d.tv1", ui::Icon::Exclamation,
        ui::Buttons::OK}},
      {fs::ErrorKind::Other,
       {"TORVE", "Incorrect File Name(s): /a/b.tv1 & /c/d.tv1", ui::Icon::Exclamation,
        ui::Buttons::OK}},
  };
  for (const auto& [kind, message] : cases) {
    EXPECT_EQ(CopyFailureMessage(kind, "/a/b.tv1", "/c/d.tv1"), message);
  }
}

class PatchControllerNameTest : public ControllerTest {};

struct PatchCase {
  const char* what;
  std::string before;
  std::string name;
  std::optional<std::string> after;  // nothing: refused, file unchanged
};

TEST_F(PatchControllerNameTest, PatchesOnlyTheNameLine) {
  const std::string dateTime = "\"2026/05/07\"\r\n\"09:05:03\"\r\n";
  const PatchCase cases[] = {
      {"controller file", "\"TEST    \"\r\n" + dateTime + "2,1,3,15,10\r\n", "AB",
       "\"AB      \"\r\n" + dateTime + "2,1,3,15,10\r\n"},
      {"tuning file behind its version line", "\"VERSION 5.6.3 \"\r\n\"TEST    \"\r\n" + dateTime,
       "NEWNAME", "\"VERSION 5.6.3 \"\r\n\"NEWNAME \"\r\n" + dateTime},
      {"interface file behind its version line", "\"VERSION 5.6.5 \"\r\n\"TEST    \"\r\nrest",
       "B", "\"VERSION 5.6.5 \"\r\n\"B       \"\r\nrest"},
      {"oldest tuning file without a version line", "\"TEST    \"\r\n" + dateTime + "3,100\r\n",
       "ZZ", "\"ZZ      \"\r\n" + dateTime + "3,100\r\n"},
      {"lines ended by LF", "\"VERSION 5.6.3 \"\n\"TEST    \"\n", "XY",
       "\"VERSION 5.6.3 \"\n\"XY      \"\n"},
      {"a name longer than 8 is cut", "\"TEST    \"\r\n", "LONGERNAME", "\"LONGERNA\"\r\n"},
      {"a file of the name line alone", "\"TEST    \"", "C1", "\"C1      \""},
      {"a date line first is never overwritten", dateTime, "AB", {}},
      {"a version line followed by a date line", "\"VERSION 5.6.3 \"\r\n" + dateTime, "AB", {}},
      {"a name line too long", "\"TEST     \"\r\n", "AB", {}},
      {"an empty file", "", "AB", {}},
  };
  for (const auto& c : cases) {
    folder.Put("copy.tv3", c.before);
    if (c.after) {
      PatchControllerName(folder / "copy.tv3", c.name);
      EXPECT_EQ(folder.Get("copy.tv3"), *c.after) << c.what;
      EXPECT_EQ(c.after->size(), c.before.size()) << c.what;
    } else {
      EXPECT_THROW(PatchControllerName(folder / "copy.tv3", c.name), FileError) << c.what;
      EXPECT_EQ(folder.Get("copy.tv3"), c.before) << c.what;
    }
  }
  EXPECT_THROW(PatchControllerName(folder / "missing.tv1", "AB"), FileError);
}

TEST(ShowErrorMessage, ShowsNumberDescriptionAndLocation) {
  ui::ScriptedDialogs dialogs;
  dialogs.ExpectMessage({"TORVE",
                         "Error # 13\r\nError Description: Type mismatch\r\nError Location: "
                         "Read Data File for Controller TEST    ",
                         ui::Icon::Stop, ui::Buttons::OK});
  ShowErrorMessage(dialogs, FileError::TypeMismatch(), "Read Data File for Controller TEST    ");
  EXPECT_TRUE(dialogs.AllAnswered());
}

}  // namespace
}  // namespace torve::common::testing
