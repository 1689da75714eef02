// The controller database torvedbs.tvx.

#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "torve/common/ControllerDatabase.h"
#include "torve/common/FileError.h"
#include "torve/common/Messages.h"

namespace torve::common::testing {
namespace {

std::string Names(int count, const std::string& prefix = "C") {
  std::string lines;
  for (int i = 1; i <= count; ++i) {
    std::string name = prefix + std::to_string(i);
    name.resize(8, ' ');
    lines += "'" + name + "'\r\n";
  }
  return lines;
}

class ControllerDatabaseTest : public ControllerTest {
 protected:
  ControllerDatabase Read(const std::string& bytes, int limit = WorkbenchMaxControllers) {
    folder.Put("torvedbs.tvx", bytes);
    ControllerDatabase db;
    db.RestartState = 55;
    ReadControllerDatabase(folder.path(), dialogs, db, limit);
    return db;
  }
};

struct DatabaseCase {
  const char* what;
  std::string bytes;
  int limit;
  int restart;
  std::string active;
  int count;
  std::string rewritten;  // the file after a write of what was read
};

TEST_F(ControllerDatabaseTest, ReadAndWrittenBack) {
  const DatabaseCase cases[] = {
      {"active and two listed", "1\r\n'ALPHA   '\r\n'BETA    '\r\n'GAMMA   '\r\n", 60, 1,
       "ALPHA   ", 2, "1\r\n'ALPHA   '\r\n'BETA    '\r\n'GAMMA   '\r\n"},
      {"blank active keeps the listed ones", "0\r\n'        '\r\n'BETA    '\r\n'GAMMA   '\r\n", 60,
       0, "        ", 2, "0\r\n'        '\r\n'BETA    '\r\n'GAMMA   '\r\n"},
      {"a blank listed name ends the list",
       "0\r\n'A       '\r\n'B       '\r\n'        '\r\n'C       '\r\n", 60, 0, "A       ", 1,
       "0\r\n'A       '\r\n'B       '\r\n"},
      {"names in upper case", "2\r\n'alpha'\r\n'Beta    '\r\n", 60, 2, "ALPHA   ", 1,
       "2\r\n'ALPHA   '\r\n'BETA    '\r\n"},
      {"an apostrophe inside a name", "0\r\n'O'NEIL  '\r\n'D'A'    '\r\n'B'C'\r\n", 60, 0,
       "O'NEIL  ", 2, "0\r\n'O'NEIL  '\r\n'D'A'    '\r\n'B'C     '\r\n"},
      {"LF lines", "101\n'A       '\n'B       '\n", 60, 101, "A       ", 1,
       "101\r\n'A       '\r\n'B       '\r\n"},
      {"only the hand-over code", "2\r\n", 60, 2, "        ", 0, "2\r\n'        '\r\n"},
      {"empty file keeps the code", "", 60, 55, "        ", 0, "55\r\n'        '\r\n"},
      {"61 listed names keep 60", "0\r\n'A       '\r\n" + Names(61), 60, 0, "A       ", 60,
       "0\r\n'A       '\r\n" + Names(60)},
      {"the wizard's limit", "2\r\n'A       '\r\n" + Names(51), WizardMaxControllers, 2, "A       ",
       50, "2\r\n'A       '\r\n" + Names(50)},
  };
  for (const auto& c : cases) {
    ControllerDatabase db = Read(c.bytes, c.limit);
    EXPECT_EQ(db.RestartState, c.restart) << c.what;
    EXPECT_EQ(db.ControllerNames[0], c.active) << c.what;
    EXPECT_EQ(db.ControllerCount(), c.count) << c.what;
    WriteControllerDatabase(folder.path(), db);
    EXPECT_EQ(folder.Get("torvedbs.tvx"), c.rewritten) << c.what;
  }
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(ControllerDatabaseTest, MissingDatabaseIsReportedAndCreated) {
  dialogs.ExpectMessage({"TORVE", DatabaseMissingText, ui::Icon::Exclamation, ui::Buttons::OK});
  ControllerDatabase db;
  db.RestartState = 1;
  db.ControllerNames = {"ACTIVE  ", "OLD     "};
  ReadControllerDatabase(folder.path(), dialogs, db);
  EXPECT_TRUE(dialogs.AllAnswered());
  EXPECT_EQ(db.RestartState, 1);
  EXPECT_EQ(db.ControllerNames, std::vector<std::string>{"ACTIVE  "});
  EXPECT_EQ(folder.Get("torvedbs.tvx"), "");
}

TEST_F(ControllerDatabaseTest, UpperCaseFileNameIsFound) {
  folder.Put("TORVEDBS.TVX", "0\r\n'A       '\r\n");
  ControllerDatabase db;
  ReadControllerDatabase(folder.path(), dialogs, db);
  EXPECT_EQ(db.ControllerNames[0], "A       ");
  WriteControllerDatabase(folder.path(), db);
  EXPECT_EQ(folder.Listing(), (std::set<std::string>{"TORVEDBS.TVX"}));
}

TEST_F(ControllerDatabaseTest, GarbledCodeReachesTheCaller) {
  for (const char* bytes : {"abc\r\n'A       '\r\n", "99999\r\n"}) {
    folder.Put("torvedbs.tvx", bytes);
    ControllerDatabase db;
    EXPECT_THROW(ReadControllerDatabase(folder.path(), dialogs, db), FileError) << bytes;
    EXPECT_EQ(folder.Get("torvedbs.tvx"), bytes);
  }
}

// The caller reports the garbled code and later writes what it holds: the names must be there.
TEST_F(ControllerDatabaseTest, GarbledCodeKeepsTheNamesForTheNextWrite) {
  folder.Put("torvedbs.tvx", "abc\r\n'A       '\r\n'B       '\r\n'C       '\r\n");
  ControllerDatabase db;
  db.RestartState = 55;
  EXPECT_THROW(ReadControllerDatabase(folder.path(), dialogs, db), FileError);
  EXPECT_EQ(db.RestartState, 55);
  EXPECT_EQ(db.ControllerNames, (std::vector<std::string>{"A       ", "B       ", "C       "}));
  WriteControllerDatabase(folder.path(), db);
  EXPECT_EQ(folder.Get("torvedbs.tvx"), "55\r\n'A       '\r\n'B       '\r\n'C       '\r\n");
}

TEST_F(ControllerDatabaseTest, RestartStateAloneIsReadLikeTheWholeDatabase) {
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // nothing: no database
    std::optional<int> code;           // nothing: no code
    bool garbled;
  };
  const Case cases[] = {
      {"missing", std::nullopt, std::nullopt, false},
      {"empty", "", std::nullopt, false},
      {"online", "1\r\n'SHELL   '\r\n", 1, false},
      {"wizard, LF lines", "2\n'SHELL   '\n", 2, false},
      {"warm boot", "101\r\n'SHELL   '\r\n'SHELL   '\r\n", 101, false},
      {"blank before the number", "  1\r\n", 1, false},
      {"a fraction rounds", "1.5\r\n", 2, false},
      {"not a number", "'SHELL   '\r\n", std::nullopt, true},
      {"beyond 16 bits", "70000\r\n", std::nullopt, true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(folder / "TORVEDBS.TVX");
    if (c.bytes) folder.Put("TORVEDBS.TVX", *c.bytes);
    if (c.garbled) {
      EXPECT_THROW((void)ReadRestartState(folder.path()), FileError) << c.what;
      continue;
    }
    EXPECT_EQ(ReadRestartState(folder.path()), c.code) << c.what;
    EXPECT_EQ(folder.Listing().size(), c.bytes ? 1u : 0u) << c.what << ": nothing created";
    if (c.code) {
      ControllerDatabase db;
      ReadControllerDatabase(folder.path(), dialogs, db);
      EXPECT_EQ(db.RestartState, *c.code) << c.what << ": as the whole database reads it";
    }
  }
}

}  // namespace
}  // namespace torve::common::testing
