// Date_Time texts read back as instants: one reading as a rule, two in the repeated autumn hour,
// none for the skipped spring hour or a text that is no time; the reading nearest a neighbour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "torve/db/LocalDateTime.h"

namespace torve::db {
namespace {

// Berlin's local time while the object lives.
class BerlinTime {
 public:
  BerlinTime() {
    if (const char* zone = std::getenv("TZ")) saved_ = zone;
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
  }
  ~BerlinTime() {
    ::setenv("TZ", saved_.c_str(), 1);
    ::tzset();
  }
  BerlinTime(const BerlinTime&) = delete;
  BerlinTime& operator=(const BerlinTime&) = delete;

 private:
  std::string saved_ = "UTC";
};

// 2026-10-25 00:00:00 UTC, 02:00 summer time in Berlin; local time falls back at 01:00 UTC.
constexpr std::int64_t AutumnDay = 1792886400;

TEST(LocalDateTime, ATextNamesTheInstantsTheClockShowedIt) {
  const BerlinTime berlin;
  struct Case {
    const char* text;
    std::vector<std::int64_t> instants;
  };
  const Case cases[] = {
      {"2026-10-25 01:30:00", {AutumnDay - 1800}},
      {"2026-10-25 02:22:16", {AutumnDay + 1336, AutumnDay + 3600 + 1336}},
      {"2026-10-25 03:00:00", {AutumnDay + 7200}},
      {"2026-03-29 02:30:00", {}},  // skipped in spring
      {"2026-02-30 08:00:00", {}},
      {"2026-10-25 24:00:00", {}},
      {"2026-10-25 01:30:00x", {}},
      {"yesterday", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(InstantsOfLocalText(c.text), c.instants) << c.text;
}

TEST(LocalDateTime, TheNeighbourChoosesOfTwoReadings) {
  const BerlinTime berlin;
  const std::string repeated = "2026-10-25 02:22:16";
  const std::int64_t summer = AutumnDay + 1336, winter = summer + 3600;
  EXPECT_EQ(InstantNearest(repeated, winter + 43), winter);
  EXPECT_EQ(InstantNearest(repeated, winter - 17), winter);  // a record dated a little ahead
  EXPECT_EQ(InstantNearest(repeated, summer + 60), summer);
  EXPECT_EQ(InstantNearest(repeated, summer + 1800), summer);  // as near: the earlier
  EXPECT_EQ(InstantNearest("2026-10-25 01:30:00", winter), AutumnDay - 1800);
  EXPECT_EQ(InstantNearest("2026-03-29 02:30:00", winter), std::nullopt);
}

}  // namespace
}  // namespace torve::db
