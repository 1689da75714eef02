// Adding the new controller to the controller database keeps the hand-over code, the active entry
// and the list.

#include <gtest/gtest.h>

#include "TemplateFixture.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/wizard/Registration.h"

namespace torve::wizard::testing {
namespace {

// Builds list lines with a constant width: "C" and a three-digit number make four characters, and
// four blanks fill the name to eight. Listed(2) gives the lines for C101 and C102, and Listed(50)
// ends with C150.
std::string Listed(int count) {
  std::string lines;
  for (int i = 1; i <= count; ++i) lines += "'C" + std::to_string(100 + i) + "    '\r\n";
  return lines;
}

// In these files the first line comes before the entries, the second line is the active entry and
// the list follows. The active entry does not count towards the limit: with 49 names listed a new
// one still fits, with 50 it is refused. Names are stored in upper case, so "ctl" finds the listed
// CTL.
TEST(AddToControllerDatabase, EntriesFollowTheDatabaseAsItStands) {
  const std::string full = "Maximum Number 50 Already Exist - Cannot Update Database File";
  const struct {
    const char* what;
    std::string before;
    std::string name;
    Registration outcome;
    std::string after;  // empty: unchanged
    std::string message;
  } cases[] = {
      {"first line only", "2\r\n", "new1", Registration::Added, "2\r\n'NEW1    '\r\n", ""},
      {"blank active line", "2\r\n'        '\r\n'A       '\r\n", "new1", Registration::Added,
       "2\r\n'        '\r\n'A       '\r\n'NEW1    '\r\n", ""},
      {"active and list", "2\r\n'A       '\r\n'A       '\r\n'B       '\r\n", "Ctl",
       Registration::Added, "2\r\n'A       '\r\n'A       '\r\n'B       '\r\n'CTL     '\r\n", ""},
      {"listed in another case", "2\r\n'A       '\r\n'CTL     '\r\n", "ctl",
       Registration::AlreadyListed, "", ""},
      {"49 listed", "2\r\n'C101    '\r\n" + Listed(49), "NEW", Registration::Added,
       "2\r\n'C101    '\r\n" + Listed(49) + "'NEW     '\r\n", ""},
      {"50 listed", "2\r\n'C101    '\r\n" + Listed(50), "NEW", Registration::Full, "", full},
  };
  for (const auto& c : cases) {
    fs::testing::TempFolder offline;
    offline.Put("torvedbs.tvx", c.before);
    ui::ScriptedDialogs dialogs;
    // Only the full list scripts a message; the name already listed expects none.
    if (!c.message.empty()) dialogs.ExpectMessageText(c.message);
    EXPECT_EQ(AddToControllerDatabase(offline.path(), c.name, dialogs), c.outcome) << c.what;
    // The whole file is compared, so a refusal must leave each byte as it was and an addition may
    // only append its line.
    EXPECT_EQ(offline.Get("torvedbs.tvx"), c.after.empty() ? c.before : c.after) << c.what;
    EXPECT_TRUE(dialogs.AllAnswered()) << c.what;
  }
}

TEST(AddToControllerDatabase, AMissingDatabaseIsReportedNotCreated) {
  fs::testing::TempFolder offline;
  ui::ScriptedDialogs dialogs;
  dialogs.ExpectMessageText("Controller Database " + (offline / "torvedbs.tvx").string() +
                            " Not Found");
  EXPECT_EQ(AddToControllerDatabase(offline.path(), "NEW", dialogs), Registration::Failed);
  // The refusal must not leave an empty database behind, which a later call would take for a real
  // one.
  EXPECT_FALSE(std::filesystem::exists(offline / "torvedbs.tvx"));
}

}  // namespace
}  // namespace torve::wizard::testing
