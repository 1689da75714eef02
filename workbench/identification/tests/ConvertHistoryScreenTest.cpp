// The history conversion from the identification screen's File menu: its note once per opening,
// its pauses on the screen's clock and its status label.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "HistoryFixture.h"
#include "IdentScreenFixture.h"
#include "torve/identification/ConvertHistoryMdb.h"

namespace torve::identification::testing {
namespace {

constexpr const char* kPrompt =
    "Enter the Full Path Access MDB File Name with Extension\r\n"
    "Note: This MDB File Is Normally in the Online Controller Subdirectory";

class ConvertHistoryScreenTest : public IdentScreenFixture {
 protected:
  ConvertHistoryScreenTest() {
    workbench.state.OnlineDir = folder / "online";
    std::filesystem::create_directories(folder / "online/TEST");
    std::vector<std::string> service{"Date_Time", "AbortCode", "ServFac"};
    for (const char* suffix : {"", "_Hi", "_Lo", "_SS", "_Mode", "_NewSP"}) {
      service.push_back(std::string("MV1") + suffix);
    }
    service.push_back("DV1");
    WriteHistory(folder / "online/TEST/TEST.mdb", {service,
                                                   {"Date_Time", "CVFac", "CV1", "CV1_Hi", "CV1_Lo",
                                                    "CV1_SS", "CV1_PredErr", "CV1_LastVal"},
                                                   1,
                                                   1,
                                                   1,
                                                   0,
                                                   2500,
                                                   2500});
  }

  // One conversion through the menu, replacing the copy and the csv when they exist.
  void Convert(IdentificationScreen& screen, bool noteExpected, bool filesExist) {
    if (noteExpected) {
      env.dialogs.ExpectMessageText(HistoryConversionNote());
    }
    env.dialogs.ExpectInput(kPrompt, (folder / "online/TEST/TEST.MDB").string());
    if (filesExist) {
      env.dialogs.ExpectMessageText(
          "File " + (Controller() / "TEST.MDB").string() + " Exists - Overwrite It?",
          ui::Answer::Yes);
      env.dialogs.ExpectMessageText(
          "File " + (Controller() / "TEST.csv").string() + " Exists - Overwrite It?",
          ui::Answer::Yes);
    }
    env.dialogs.ExpectMessageText("2501 Records, Each With 5 Fields Will Now Be Extracted");
    env.dialogs.ExpectMessageText(
        "COMPLETED Extraction from Access format MDB file to Excel format CSV file");
    forms::testing::ChooseMenu(screen.mnuConvertHistory);
    EXPECT_TRUE(env.dialogs.AllAnswered());
  }
};

TEST_F(ConvertHistoryScreenTest, TheNoteComesOncePerOpeningAndThePausesRunOnTheClock) {
  PutStandardController();
  IdentificationScreen& screen = Open();
  const auto before = env.clock.Now();
  // The status label as the screen's events see it during the pauses.
  std::set<std::string> shown;
  const auto probe = env.clock.StartTimer(ui::Milliseconds(100),
                                          [&] { shown.insert(screen.lblStatusShow.Caption()); });
  Convert(screen, true, false);
  env.clock.StopTimer(probe);
  // 1 s after the copy, 2 s after the queries, 1 s at the 2000th line.
  EXPECT_GE(env.clock.Now() - before, std::chrono::seconds(4));
  EXPECT_LT(env.clock.Now() - before, std::chrono::seconds(5));
  EXPECT_TRUE(shown.count("Record - 2000")) << shown.size();
  EXPECT_EQ(screen.lblStatusShow.Caption(), "");
  const std::string csv = folder.Get("TEST/TEST.csv");
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Date_Time,MV1,DV1,CV1");

  Convert(screen, false, true);

  // Closing and opening the screen again brings the note back.
  env.dialogs.ExpectMessageText(kNoDatabaseText);
  forms::testing::ChooseMenu(screen.mnuExit);
  Convert(Open(), true, true);
}

}  // namespace
}  // namespace torve::identification::testing
