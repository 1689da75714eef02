#include <gtest/gtest.h>

#include "torve/textio/DateTime.h"

namespace torve::textio {
namespace {

using Lines = std::vector<std::string>;

TEST(DateTime, LibraryHeaderPadsWithBlanks) {
  const DateTimeFields t{2026, 5, 7, 9, 5, 3, 0};
  EXPECT_EQ(LibraryFileHeader("TEST", t),
            (Lines{"\"TEST    \"", "\"2026/ 5/ 7\"", "\" 9: 5: 3\""}));
  EXPECT_EQ(LibraryFileHeader("TORVESAV", t)[0], "\"TORVESAV\"");
  EXPECT_EQ(ControllerFileHeader("ABC", t),
            (Lines{"\"ABC     \"", "\"2026/05/07\"", "\"09:05:03\""}));
  EXPECT_EQ(ControllerFileHeader("TOOLONGNAME", t)[0], "\"TOOLONGN\"");
}

TEST(DateTime, FormsOfDatesAndTimes) {
  struct Case {
    DateTimeFields t;
    const char* date;
    const char* time;
    const char* libraryDate;
    const char* libraryTime;
  };
  for (const Case& c :
       {Case{{2026, 5, 7, 9, 5, 3, 0}, "2026/05/07", "09:05:03", "2026/ 5/ 7", " 9: 5: 3"},
        Case{{2004, 12, 31, 23, 59, 59, 99}, "2004/12/31", "23:59:59", "2004/12/31", "23:59:59"},
        Case{{2000, 1, 1, 0, 0, 0, 0}, "2000/01/01", "00:00:00", "2000/ 1/ 1", " 0: 0: 0"}}) {
    EXPECT_EQ(FormatDate(c.t), c.date);
    EXPECT_EQ(FormatTime(c.t), c.time);
    EXPECT_EQ(FormatLibraryDate(c.t), c.libraryDate);
    EXPECT_EQ(FormatLibraryTime(c.t), c.libraryTime);
  }
}

TEST(DateTime, ReadsDateAndTimeLinesByPosition) {
  struct Case {
    const char* date;
    const char* time;
    bool readable;
  };
  for (const Case& c :
       {Case{"\"2026/ 5/ 7\"", "\" 9: 5: 3\"", true}, Case{"\"2026/05/07\"", "\"09:05:03\"", true},
        Case{"'2026/05/07'", "'09:05:03'", true}, Case{"\"2026/x5/07\"", "\"09:x5:03\"", false},
        Case{"\"2026/05/", "\"09:05", false}, Case{"", "", false}}) {
    const auto date = ReadDateLine(c.date);
    const auto time = ReadTimeLine(c.time);
    ASSERT_EQ(date.has_value(), c.readable) << c.date;
    ASSERT_EQ(time.has_value(), c.readable) << c.time;
    if (!c.readable) continue;
    EXPECT_EQ(date->year, 2026);
    EXPECT_EQ(date->month, 5);
    EXPECT_EQ(date->day, 7);
    EXPECT_EQ(time->hour, 9);
    EXPECT_EQ(time->minute, 5);
    EXPECT_EQ(time->second, 3);
  }
}

TEST(DateTime, LocalFieldsInTheProcessTimeZone) {
  // Tests run with TZ=UTC. 2026-05-07 09:05:03.257 UTC.
  const auto when = std::chrono::system_clock::time_point{} + std::chrono::seconds(1778144703) +
                    std::chrono::milliseconds(257);
  const DateTimeFields t = LocalFields(when);
  EXPECT_EQ(t.year, 2026);
  EXPECT_EQ(t.month, 5);
  EXPECT_EQ(t.day, 7);
  EXPECT_EQ(t.hour, 9);
  EXPECT_EQ(t.minute, 5);
  EXPECT_EQ(t.second, 3);
  EXPECT_EQ(t.hundredths, 25);
}

}  // namespace
}  // namespace torve::textio
