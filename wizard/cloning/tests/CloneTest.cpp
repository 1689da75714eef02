// Cloning the template's files: each new file equals one written by hand, and every failure is
// reported as a failed step.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TemplateFixture.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/wizard/Cloning.h"

namespace torve::wizard::testing {
namespace {

class CloneTest : public ::testing::Test {
 protected:
  TemplateFixture fixture;
  WizardTagTable table =
      fixture.Table({{"TI1", "OUT", "Outlet temp"}, {"MV1", "FEED", ""}, {"TI10", "B", "Air"}});
  ui::ScriptedDialogs dialogs;
  CloneJob Job(const std::string& name) {
    return {fixture.offline.path(), "TPL", {name, "01/02/2026", "13:14:15"}, &table};
  }
  bool CloneAll(const CloneJob& job) {
    for (const CloneStep& step : kCloneSteps) {
      if (!CloneFile(job, step, dialogs)) return false;
    }
    return true;
  }
};

TEST_F(CloneTest, EveryFileEqualsOneWrittenByHand) {
  std::filesystem::create_directory(fixture.offline / "new1");
  ASSERT_TRUE(CloneAll(Job("new1")));
  const std::string header = Crlf({"\"new1    \"", "\"01/02/2026\"", "\"13:14:15\""});
  const struct {
    const char* file;
    std::string expected;
  } files[] = {
      {"new1/new1.tv1",
       header +
           Crlf({"2,1,1,15,5", TagLine("FEED", "Feed valve", "X   X  "),
                 TagLine("MV2", "Steam valve", "X   X X"), TagLine("OUT", "Outlet temp", "     X "),
                 TagLine("B", "Air", " X     "), Field("OUT") + "," + Field("MV2") + ",", "'t/h'",
                 "'t/h'", "'degC'", "'degC'"})},
      {"new1/new1.tv2", header + ModelBody("OUT", "FEED", "B")},
      {"new1/new1.tv3", "\"VERSION 5.6.3 \"\r\n" + header + TuningBody("OUT", "FEED", "MV2", "B")},
      {"new1/new1.tv4", header + ProcessBody("OUT", "FEED", "MV2", "B")},
      {"new1/new1.tw0", header + Crlf({"30,1,60", Field("OUT"), Field("FEED"), "1,2,3,4,5"})},
      {"new1/new1.tw2", header + Crlf({"30,1,60", Field("OUT"), Field("B"), "6,7,8,9,10"})},
      {"new1/new1.tvf",
       "\"VERSION 5.6.5 \"\r\n" + header +
           Crlf({Field("FEED", '"') + ",\"FIC101.SP\"", Field("OUT", '"') + ",\"TI1.PV\""})},
  };
  for (const auto& f : files) EXPECT_EQ(fixture.offline.Get(f.file), f.expected) << f.file;
  EXPECT_FALSE(std::filesystem::exists(fixture.offline / "new1/new1.tw1"));
  EXPECT_FALSE(std::filesystem::exists(fixture.offline / "new1/new1.tw3"));
  EXPECT_EQ(fixture.offline.Get("template/TPL/TPL.tv1"), fixture.tagFile);
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(CloneTest, BrokenTemplateFilesFailTheirStepWithAMessage) {
  const struct {
    const char* what;
    const char* file;
    std::string content;  // empty: the file is removed
    std::size_t step;
    std::string problem;  // empty: the file is missing
  } cases[] = {
      {"missing model file", "TPL.tv2", "", 1, ""},
      {"tuning file without version", "TPL.tv3", "\"TPL\"\r\n\"d\"\r\n\"t\"\r\n", 2,
       "Version Item Missing"},
      {"interface file without version", "TPL.tvf", "\"TPL\"\r\n\"d\"\r\n\"t\"\r\n", 8,
       "Version Item Missing"},
      {"tag file without counts", "TPL.tv1", "\"TPL\"\r\n\"d\"\r\n\"t\"\r\n", 0,
       "Counts Line Not Readable"},
  };
  for (const auto& c : cases) {
    TemplateFixture broken;
    const auto path = broken.offline / "template/TPL" / c.file;
    if (c.content.empty()) {
      std::filesystem::remove(path);
    } else {
      broken.offline.Put(std::filesystem::path("template/TPL") / c.file, c.content);
    }
    std::filesystem::create_directory(broken.offline / "N");
    ui::ScriptedDialogs seen;
    seen.ExpectMessageText("Template File " + path.string() +
                           (c.problem.empty() ? " Not Found" : ": " + c.problem));
    const CloneJob job{broken.offline.path(), "TPL", {"N", "d", "t"}, &table};
    EXPECT_FALSE(CloneFile(job, kCloneSteps[c.step], seen)) << c.what;
    EXPECT_TRUE(seen.AllAnswered()) << c.what;
    EXPECT_FALSE(std::filesystem::exists(broken.offline / "N" /
                                         (std::string("N.") + kCloneSteps[c.step].extension)))
        << c.what;
  }
}

TEST_F(CloneTest, WriteProtectedTargetsAreRefused) {
  const fs::testing::PermissionChecks checks;
  std::filesystem::create_directory(fixture.offline / "RO");
  fixture.offline.Put("RO/RO.tv1", "old");
  ::chmod((fixture.offline / "RO/RO.tv1").c_str(), 0444);
  const std::string target = (fixture.offline / "RO/RO.tv1").string();
  dialogs.ExpectMessageText("File " + target + " Is Write Protected - Please Change Permission");
  EXPECT_FALSE(CloneFile(Job("RO"), kCloneSteps[0], dialogs));
  EXPECT_EQ(fixture.offline.Get("RO/RO.tv1"), "old");

  std::filesystem::create_directory(fixture.offline / "LOCKED");
  ::chmod((fixture.offline / "LOCKED").c_str(), 0555);
  const std::string inLocked = (fixture.offline / "LOCKED/LOCKED.tv1").string();
  dialogs.ExpectMessageText("File " + inLocked + " Is Write Protected - Please Change Permission");
  EXPECT_FALSE(CloneFile(Job("LOCKED"), kCloneSteps[0], dialogs));
  ::chmod((fixture.offline / "LOCKED").c_str(), 0755);
  EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(CloneTest, AFolderStandingWhereTheNewFileGoesIsRefused) {
  std::filesystem::create_directories(fixture.offline / "DIR/DIR.tv1");
  dialogs.ExpectMessageText("File " + (fixture.offline / "DIR/DIR.tv1").string() +
                            " Is Write Protected - Please Change Permission");
  EXPECT_FALSE(CloneFile(Job("DIR"), kCloneSteps[0], dialogs));
  EXPECT_TRUE(std::filesystem::is_directory(fixture.offline / "DIR/DIR.tv1"));
}

TEST(NewFileStamp, DateIsMonthFirst) {
  using namespace std::chrono;
  const auto when = sys_days{year{2026} / 3 / 7} + hours{9} + minutes{5} + seconds{3};
  const NewFileHeader header = NewFileStamp("abc", when);
  EXPECT_EQ(header.NewControllerName, "abc");
  EXPECT_EQ(header.NewFileDate, "03/07/2026");
  EXPECT_EQ(header.NewFileTime, "09:05:03");
}

}  // namespace
}  // namespace torve::wizard::testing
