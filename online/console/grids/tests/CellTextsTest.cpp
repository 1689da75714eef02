/*
 * Checks the functions that turn values and codes into the texts of the operator grids, the link
 * label, the controller list and the script debug list. They are called directly, without a window
 * or a controller. Most tests run a table of inputs and stream the inputs into the failure
 * message, so a failing row can be told from the others.
 */
#include <gtest/gtest.h>

#include <string>

#include "torve/console/grids/CellTexts.h"
#include "torve/textio/DateTime.h"

namespace torve::console::grids {
namespace {

// The marker starts at exactly one million and each function marks only its own side: 1000000 is
// "+INF" as an upper limit but "1000000.0" as a lower one. Limits round to three decimals,
// ValueText to four.
TEST(CellTexts, LimitsShowMarkersFromOneMillion) {
  const struct {
    float value;
    std::string upper, lower;
  } cases[] = {
      {999999.9f, "999999.9", "999999.9"},    {1000000, "+INF", "1000000.0"},
      {2000000, "+INF", "2000000.0"},         {-1000000, "-1000000.0", "-INF"},
      {-999999.9f, "-999999.9", "-999999.9"}, {1.23456f, "1.235", "1.235"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpperLimitText(c.value), c.upper) << c.value;
    EXPECT_EQ(LowerLimitText(c.value), c.lower) << c.value;
  }
  EXPECT_EQ(ValueText(1.23456f), "1.2346");
  EXPECT_EQ(TuningText(0), "0.0");
}

TEST(CellTexts, CodesOfTheMvGrid) {
  EXPECT_EQ(AntiWindupText(1), "HI");
  EXPECT_EQ(AntiWindupText(0), "OK");
  EXPECT_EQ(AntiWindupText(-1), "LO");
  // An unlisted code such as 7 reads as "LO", the same as -1.
  EXPECT_EQ(AntiWindupText(7), "LO");
  EXPECT_EQ(ActionText(1), "DIR");
  EXPECT_EQ(ActionText(-1), "REV");
  EXPECT_EQ(ActionText(0), "REV");
}

// Only status 1 counts as a working link while the switch is on; 0 and 2 both give "File" and
// trouble. Switched off, the status does not matter. Trailing blanks of the switch are ignored.
TEST(CellTexts, LinkStateFromSwitchStatusAndKind) {
  const struct {
    std::string linkSwitch;
    int status;
    std::string kind;
    std::string caption;
    bool trouble;
  } cases[] = {
      {"OFF", 1, "", "Link: OFF", false}, {"OFF ", 0, "DDE", "DDE OFF", false},
      {"ON", 1, "OPC", "OPC ON", false},  {"ON  ", 0, "OPC", "OPC File", true},
      {"ON", 2, "API", "API File", true},
  };
  for (const auto& c : cases) {
    const LinkState state = LinkStateText(c.linkSwitch, c.status, c.kind);
    EXPECT_EQ(state.caption, c.caption) << c.linkSwitch << c.kind;
    EXPECT_EQ(state.trouble, c.trouble) << c.linkSwitch << c.kind;
  }
}

// The name is padded to eight places. An entry is off when neither start nor countdown is above
// zero; otherwise predict decides: 0 gives "ON", 1 gives "Pred", and 5 gives "OFF".
TEST(CellTexts, ControllerListEntries) {
  const struct {
    int start, countdown, predict;
    std::string entry;
  } cases[] = {
      {0, 0, 1, "PU01    -OFF "},  {-1, 0, 0, "PU01    -OFF "}, {1, 0, 1, "PU01    -Pred"},
      {0, 30, 0, "PU01    -ON  "}, {0, 30, 5, "PU01    -OFF "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ControllerListEntry("PU01", c.start, c.countdown, c.predict), c.entry)
        << c.start << "," << c.countdown << "," << c.predict;
  }
}

TEST(CellTexts, ScriptDebugLinesPutTheBufferPointInColumnNine) {
  // The buffer field begins right after the counter: seven blanks and "2" put the point in its
  // ninth place.
  EXPECT_EQ(ScriptDebugLine(1, true, 12, 2.5f), "   1   T       12       2.5");
  EXPECT_EQ(ScriptDebugLine(100, false, 0, -1234.125f), " 100   F        0   -1234.125");
  // A point beyond the ninth place gets no blanks before it.
  EXPECT_EQ(ScriptDebugLine(7, false, 3, 123456789.0f), "   7   F        3123456800.0");
}

TEST(CellTexts, LabSampleTimeOrTheBlankOfNoSample) {
  EXPECT_EQ(LabSampleText(std::nullopt), " ");
  // The expected text is built from the local fields of the same instant, so the test holds in
  // whatever time zone it runs.
  const auto when = std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000));
  const textio::DateTimeFields t = textio::LocalFields(when);
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char expected[32];
  std::snprintf(expected, sizeof expected, "%s-%02d %02d:%02d", months[t.month - 1], t.day, t.hour,
                t.minute);
  EXPECT_EQ(LabSampleText(when), expected);
}

}  // namespace
}  // namespace torve::console::grids
