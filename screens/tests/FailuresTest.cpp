// A failure says what failed and asks nothing it need not: a print that fails names the file or
// printer and the cause, without advice that sends the user elsewhere; an input box cancelled is
// cancelled; an entry refused is offered again for correction; a text that is no number is said
// to be none; a script that may not be saved is refused before the question whether to save it.

#include <gtest/gtest.h>

#include "DesktopInput.h"
#include "ScreensFixture.h"
#include "torve/common/Messages.h"
#include "torve/forms/testing/Harness.h"
#include "torve/identification/IdentificationScreen.h"
#include "torve/online/Messages.h"
#include "torve/scripting/ScriptEditor.h"
#include "torve/scripting/ScriptTexts.h"
#include "torve/simulation/SimulationCharts.h"
#include "torve/simulation/TuningScreen.h"
#include "torve/tags/MiscHistoryTagsScreen.h"
#include "torve/tags/TagTexts.h"

namespace torve::screens::testing {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::Click;
using tags::testing::ClickCellOnDesktop;
using tags::testing::PressOnDesktop;
using tags::testing::TypeOnDesktop;
using ui::Buttons;
using ui::Icon;

// Does what fails, with the messages it must show expected, and checks what it left.
using FailureCase = NamedCase<std::function<void(ScreensFixture&)>>;

class FailuresSay : public ScreensFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailuresSay, WhatFailed) {
  GetParam().action(*this);
}

// What a print into `file`, whose folder does not exist, reports as its cause.
std::string CannotPrintInto(const std::filesystem::path& file) {
  return "Cannot print to the file " + file.string() + ": No such file or directory";
}

ui::Message WorkbenchPrintFailure(const std::string& cause) {
  return {common::WorkbenchTitle, "Error #: 482; - " + cause, Icon::Exclamation, Buttons::OK};
}

ui::Message OnlinePrintFailure(const std::string& cause) {
  return {online::OnlineTitle, "Unable to Print, Error # 482: " + cause, Icon::Stop, Buttons::OK};
}

// Types `text` into the current cell of `grid` and ends the edit with Return, as the desktop does.
void TypeIntoCell(forms::Form& window, forms::Grid& grid, int row, int col,
                  const std::string& text) {
  ClickCellOnDesktop(window, grid, row, col);
  TypeOnDesktop(text);
  PressOnDesktop(Qt::Key_Return);
}

tags::MiscHistoryTagsScreen& MiscTags(ScreensFixture& f) {
  tags::InputTagsScreen& inputTags = f.InputTags();
  ChooseMenu(inputTags.mnuMiscTags);
  return inputTags.MiscTags();
}

const FailureCase kFailureCases[] = {
    {"tuning_print_screen",
     [](ScreensFixture& f) {
       auto& tuning = dynamic_cast<simulation::TuningScreen&>(f.Shown("workbench/TuningScreen"));
       const auto file = f.PrintIntoMissingFolder();
       f.Dialogs().ExpectMessage(WorkbenchPrintFailure(CannotPrintInto(file)));
       ChooseMenu(tuning.mnuPrintScreen);
     }},
    {"result_charts_print_all",
     [](ScreensFixture& f) {
       f.FillSimulationResults();
       auto& charts =
           dynamic_cast<simulation::SimulationCharts&>(f.Shown("workbench/SimulationCharts"));
       const auto file = f.PrintIntoMissingFolder();
       f.Dialogs().ExpectMessage(WorkbenchPrintFailure(CannotPrintInto(file)));
       ChooseMenu(charts.mnuPrintAll);
     }},
    {"identification_print_all_without_a_chart",
     [](ScreensFixture& f) {
       auto& screen = dynamic_cast<identification::IdentificationScreen&>(
           f.Shown("identification/IdentificationScreen"));
       f.PrintIntoMissingFolder();
       f.Dialogs().ExpectMessage({common::WorkbenchTitle,
                                  "Error #: 11; - No chart on the page to print: choose the "
                                  "tags to plot first",
                                  Icon::Exclamation, Buttons::OK});
       ChooseMenu(screen.PrintAll);
     }},
    {"online_main_window_print_screen",
     [](ScreensFixture& f) {
       console::OnlineMainWindow& window = f.Started();
       const auto file = f.PrintIntoMissingFolder();
       f.Dialogs().ExpectMessage(OnlinePrintFailure(CannotPrintInto(file)));
       ChooseMenu(window.PrintScreen);
     }},
    {"input_tags_print_screen",
     [](ScreensFixture& f) {
       tags::InputTagsScreen& inputTags = f.InputTags();
       const auto file = f.PrintIntoMissingFolder();
       f.Dialogs().ExpectMessage(OnlinePrintFailure(CannotPrintInto(file)));
       ChooseMenu(inputTags.mnuPrintScreen);
     }},
    {"misc_tag_name_box_cancelled",
     [](ScreensFixture& f) {
       tags::MiscHistoryTagsScreen& misc = MiscTags(f);
       const int count = misc.tagList.ListCount();
       f.Dialogs().ExpectInput(tags::MiscTagPrompt, std::nullopt);
       Click(misc.cmdAdd);
       EXPECT_EQ(misc.tagList.ListCount(), count);
       EXPECT_FALSE(misc.TagDataChanged);
     }},
    {"misc_tag_name_refused_is_offered_again",
     [](ScreensFixture& f) {
       tags::MiscHistoryTagsScreen& misc = MiscTags(f);
       f.Dialogs().ExpectInput(tags::MiscTagPrompt, "FLOW1 FI100");
       f.Dialogs().ExpectMessageText(tags::NoCommaText);
       f.Dialogs().ExpectInput(tags::MiscTagPrompt, "FLOW1,FI100,R");
       Click(misc.cmdAdd);
       ASSERT_EQ(misc.tagList.ListCount(), 1);
       EXPECT_EQ(misc.tagList.List(0), "FLOW1,FI100,R");
       // The edit of an entry is offered again too, and its Cancel keeps the entry.
       misc.tagList.SetListIndex(0);
       f.Dialogs().ExpectInput(tags::MiscTagPrompt, "FLOW-1,FI100,R");
       f.Dialogs().ExpectMessageText(tags::DashInColumnText);
       f.Dialogs().ExpectInput(tags::MiscTagPrompt, std::nullopt);
       Click(misc.cmdEdit);
       EXPECT_EQ(misc.tagList.List(0), "FLOW1,FI100,R");
       EXPECT_EQ(f.Dialogs().InputDefaults(),
                 (std::vector<std::string>{"", "FLOW1 FI100", "FLOW1,FI100,R", "FLOW-1,FI100,R"}));
     }},
    {"tuning_move_size_not_a_number",
     [](ScreensFixture& f) {
       auto& tuning = dynamic_cast<simulation::TuningScreen&>(f.Shown("workbench/TuningScreen"));
       f.Activate(tuning);
       f.Dialogs().ExpectMessage({common::WorkbenchTitle, "Please Enter a Numeric Value",
                                  Icon::Exclamation, Buttons::OKCancel});
       TypeIntoCell(tuning, tuning.mvGrid, 2, 6, "abc");
       EXPECT_NE(tuning.mvGrid.TextMatrix(2, 6), "abc");
     }},
    {"online_move_size_not_a_number",
     [](ScreensFixture& f) {
       console::OnlineMainWindow& window = f.Started();
       f.Activate(window);
       f.Dialogs().ExpectMessage({online::OnlineTitle, "Please Enter a Numeric Value",
                                  Icon::Exclamation, Buttons::OKCancel});
       TypeIntoCell(window, window.mvGrid, 2, 6, "abc");
       EXPECT_NE(window.mvGrid.TextMatrix(2, 6), "abc");
     }},
    {"script_saved_without_accepting",
     [](ScreensFixture& f) {
       auto& editor = dynamic_cast<scripting::PreProcessScriptEditor&>(
           f.Shown("online/PreProcessScriptEditor"));
       forms::testing::Type(editor.txtPreProcess, "x = 1");
       f.Dialogs().ExpectMessage(
           {online::OnlineTitle, scripting::AcceptFirstText, Icon::Information, Buttons::OK});
       Click(editor.cmdSave);
       EXPECT_TRUE(editor.PadChanged);
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryFailure, FailuresSay, ::testing::ValuesIn(kFailureCases), CaseName());

}  // namespace
}  // namespace torve::screens::testing
