// A save that has no message of its own says in its window what it wrote where, and when: the
// tuning Save, the three tag set-up Saves and Save Models.

#include <gtest/gtest.h>

#include <regex>

#include "ScreensFixture.h"
#include "torve/forms/testing/Harness.h"
#include "torve/history/HistoryWindows.h"
#include "torve/identification/IdentificationOptions.h"
#include "torve/identification/IdentificationScreen.h"
#include "torve/simulation/TuningScreen.h"
#include "torve/tags/MiscHistoryTagsScreen.h"
#include "torve/tags/TagAttributesScreen.h"
#include "torve/textio/DateTime.h"
#include "torve/workbench/IdentificationSplash.h"
#include "torve/workbench/Views.h"

namespace torve::screens::testing {
namespace {

using forms::testing::ChooseMenu;

// Saves, and returns the text that tells of it and what it must say before the time.
using SaveCase = NamedCase<std::function<std::pair<std::string, std::string>(ScreensFixture&)>>;

// Each row of kSaveCases runs as a test of its own on a newly built fixture, so the files one save
// writes and the dialogs it scripts do not reach the next. The row's action receives the fixture
// and drives the screens; the test body only compares the text that comes back.
class SavesSay : public ScreensFixture, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavesSay, WhatTheyWroteWhere) {
  const auto [said, expected] = GetParam().action(*this);
  // The text is cut to the length of the expected part, so a text that is too short simply
  // compares unequal and is printed beside what was expected.
  EXPECT_EQ(said.substr(0, expected.size()), expected);
  // What is left must be a time such as 09:05:30 and nothing more, as regex_match has to match the
  // whole of it. The min keeps the start inside the text, since substr throws when it starts past
  // the end; a text that is too short leaves an empty rest, which fails the match.
  EXPECT_TRUE(std::regex_match(said.substr(std::min(said.size(), expected.size())),
                               std::regex(R"(\d\d:\d\d:\d\d)")))
      << said;
}

std::string Folder(const std::filesystem::path& folder) {
  return folder.string();
}

// Dividing by an empty path ends the folder with a separator, which the prompt shows before the
// line about the extension. The scripted dialog is given this whole text.
std::string ScreenImagePrompt(const std::filesystem::path& folder) {
  return "Screen Image will be Saved in Sub Directory - \r\n" + (folder / "").string() +
         " With .BMP Extension - Enter File Name: ";
}

identification::IdentificationScreen& IdentificationWindow(ScreensFixture& f) {
  f.ReadShell();
  f.workbench->ProgressSplash().Show();
  // A function that returns a value cannot use the ASSERT macros, so a failed opening is only
  // recorded here and the throw below ends the case.
  EXPECT_TRUE(f.workbench->views.Open(workbench::kIdentificationView));
  // The cast gives null both when no loaded form has the title and when the form found is of
  // another type, so one check covers both.
  auto* screen = dynamic_cast<identification::IdentificationScreen*>(
      forms::FindLoadedForm(identification::kIdentTitle));
  if (screen == nullptr) throw std::logic_error("the identification screen did not open");
  return *screen;
}

const SaveCase kSaveCases[] = {
    {"tuning",
     [](ScreensFixture& f) {
       auto& tuning = dynamic_cast<simulation::TuningScreen&>(f.Shown("workbench/TuningScreen"));
       // The save asks about the base case, so the answer is scripted before the menu is chosen.
       // Cancel leaves the caption with the tuning files alone, which is the form SavesSay can
       // match; TuningSave covers the longer caption.
       f.Dialogs().ExpectMessageText(simulation::SaveBaseCaseText, ui::Answer::Cancel);
       ChooseMenu(tuning.mnuSave);
       return std::pair{tuning.Caption(), "Tuning/Simulation - Saved SHELL.tv3 and SHELL.tv4 in " +
                                              Folder(f.offline / "SHELL") + " at "};
     }},
    {"input_tags",
     [](ScreensFixture& f) {
       tags::InputTagsScreen& screen = f.InputTags();
       ChooseMenu(screen.mnuSave);
       return std::pair{screen.Caption(),
                        "TORVE_DCS OPC/DDE/API - INPUT TAGS - Saved PU01.tvf in " +
                            Folder(f.ProgramState().StartUp().OnlineDir / "PU01") + " at "};
     }},
    {"tag_attributes",
     [](ScreensFixture& f) {
       tags::InputTagsScreen& inputTags = f.InputTags();
       ChooseMenu(inputTags.mnuAttributes);
       tags::TagAttributesScreen& screen = inputTags.Attributes();
       ChooseMenu(screen.mnuSave);
       // The file is the same PU01.tvf that the input tags save names, so the title in front is
       // what shows that the note went to this window and not to the one it was opened from.
       return std::pair{screen.Caption(),
                        "TORVE - DCS OPC/DDE/API - Tag Attributes - Saved PU01.tvf in " +
                            Folder(f.ProgramState().StartUp().OnlineDir / "PU01") + " at "};
     }},
    {"misc_tags",
     [](ScreensFixture& f) {
       tags::InputTagsScreen& inputTags = f.InputTags();
       ChooseMenu(inputTags.mnuMiscTags);
       tags::MiscHistoryTagsScreen& screen = inputTags.MiscTags();
       ChooseMenu(screen.mnuSave);
       return std::pair{screen.Caption(), "TORVE - DCS OPC/DDE - Misc Tags - Saved PU01.tvf in " +
                                              Folder(f.ProgramState().StartUp().OnlineDir / "PU01") + " at "};
     }},
    {"identified_models",
     [](ScreensFixture& f) {
       identification::IdentificationScreen* screen = &IdentificationWindow(f);
       // No CV is marked in the options: the file is written with the models' names only.
       f.Modals().Expect("IdentificationOptions", [](forms::Form& options) { options.Unload(); });
       // The options form comes up during this menu choice, so its handler is registered first;
       // the handler unloads the form at once so that the save can go on.
       ChooseMenu(screen->mnuSave);
       screen->modelFileList.SetListIndex(1);
       screen->cmdOK2.ClickByUser();
       // The caption alone would also be right on a hidden label, so the label must be showing
       // too.
       EXPECT_TRUE(screen->lblStatusShow.Visible());
       return std::pair{screen->lblStatusShow.Caption(),
                        "Saved SHELL.tw1 and SHELL.tv2 in " + Folder(f.offline / "SHELL") + " at "};
     }},
    {"screen_image_of_the_trends",
     [](ScreensFixture& f) {
       history::HistoryWindows& windows = f.OnlineHistory();
       // The trend window is dereferenced on the next line, so it has to be opened first.
       windows.ShowTrends();
       history::TrendWindow& screen = *windows.Trends();
       const std::filesystem::path folder = f.Temp() / "online" / "PU01";
       // The name is typed without an extension, while the caption has to speak of trends.BMP: the
       // save adds it.
       f.Dialogs().ExpectInput(ScreenImagePrompt(folder), std::string("trends"));
       ChooseMenu(screen.PrintFile);
       return std::pair{screen.Caption(),
                        "TORVEON - TRENDS - Saved trends.BMP in " + Folder(folder) + " at "};
     }},
    {"screen_image_of_the_identification",
     [](ScreensFixture& f) {
       identification::IdentificationScreen& screen = IdentificationWindow(f);
       f.Dialogs().ExpectInput(ScreenImagePrompt(f.offline / "SHELL"), std::string("ident"));
       ChooseMenu(screen.PrintFile);
       // The caption names the screen: the note goes to its cursor box.
       EXPECT_EQ(screen.Caption(), identification::kIdentTitle);
       EXPECT_TRUE(screen.lblStatusShow.Visible());
       return std::pair{screen.lblStatusShow.Caption(),
                        "Saved ident.BMP in " + Folder(f.offline / "SHELL") + " at "};
     }},
};

// CaseName hands the row names to gtest as they are, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EverySave, SavesSay, ::testing::ValuesIn(kSaveCases), CaseName());

// The parameter is the answer given to the base-case question.
class TuningSave : public ScreensFixture, public ::testing::WithParamInterface<ui::Answer> {};

// The time of day a caption gives after `before`, in seconds.
int SecondsOfCaptionTime(const std::string& caption, const std::string& before) {
  std::smatch time;
  // The text in `before` becomes part of the pattern, so it must hold no group of its own, or the
  // numbers 1 to 3 below would shift. The first match counts, and -1 lies below any real time.
  if (!std::regex_search(caption, time, std::regex(before + R"((\d\d):(\d\d):(\d\d))"))) return -1;
  // For 09:05:30 this is 32400 + 300 + 30 = 32730.
  return std::stoi(time[1]) * 3600 + std::stoi(time[2]) * 60 + std::stoi(time[3]);
}

// The caption gives the time the tuning files were written, however long the base-case question
// that follows stays open; the base case written after the answer is given the answer's time.
TEST_P(TuningSave, TheCaptionGivesEachFileTheTimeItWasWritten) {
  using namespace std::chrono_literals;
  const ui::Answer answer = GetParam();
  auto& tuning = dynamic_cast<simulation::TuningScreen&>(Shown("workbench/TuningScreen"));
  const textio::DateTimeFields before = textio::LocalFields(env.clock.Now());
  const int start = before.hour * 3600 + before.minute * 60 + before.second;
  // The question stays open for 90 seconds of the environment's clock, which sets the two writing
  // times apart. It has to be arranged before the menu is chosen, because the question comes up
  // within that choice.
  env.HoldNextMessage(90s);
  Dialogs().ExpectMessageText(simulation::SaveBaseCaseText, answer);
  ChooseMenu(tuning.mnuSave);
  const std::string caption = tuning.Caption();
  const std::string tuningFiles =
      "Tuning/Simulation - Saved SHELL.tv3 and SHELL.tv4 in " + Folder(offline / "SHELL") + " at ";
  ASSERT_EQ(caption.substr(0, tuningFiles.size()), tuningFiles);
  const int written = SecondsOfCaptionTime(caption, " at ");
  EXPECT_GE(written, start) << caption;
  // With a start of 32400 the tuning time must lie from 32400 to 32404. A time taken once the
  // question was answered would be 32490 or later and fail.
  EXPECT_LT(written, start + 5) << caption;
  if (answer == ui::Answer::Cancel) {
    // After Cancel the caption ends with the tuning files' time: no base case may be mentioned.
    EXPECT_TRUE(
        std::regex_match(caption.substr(tuningFiles.size()), std::regex(R"(\d\d:\d\d:\d\d)")))
        << caption;
  } else {
    // The longer text before the time skips the tuning files' time and finds the second one, which
    // must lie 90 to 94 seconds after the start.
    const int baseCase = SecondsOfCaptionTime(caption, ", SHELL.TB3 and SHELL.TB4 at ");
    EXPECT_GE(baseCase, start + 90) << caption;
    EXPECT_LT(baseCase, start + 95) << caption;
  }
}

INSTANTIATE_TEST_SUITE_P(KeepingTheBaseCaseOrNot, TuningSave,
                         ::testing::Values(ui::Answer::Cancel, ui::Answer::OK),
                         [](const ::testing::TestParamInfo<ui::Answer>& info) {
                           return std::string(info.param == ui::Answer::OK ? "OK" : "Cancel");
                         });

}  // namespace
}  // namespace torve::screens::testing
