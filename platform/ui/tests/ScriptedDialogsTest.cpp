#include "torve/ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace torve::ui {
namespace {

const Message kQuestion{"TORVE", "Delete it?", Icon::Question, Buttons::YesNo};

TEST(ScriptedDialogs, AnswersExpectedMessagesInOrderAndRecordsThem) {
  ScriptedDialogs dialogs;
  dialogs.ExpectMessage(kQuestion, Answer::No);
  dialogs.ExpectMessageText("Done", Answer::OK);

  EXPECT_EQ(dialogs.ShowMessage(kQuestion), Answer::No);
  EXPECT_EQ(MsgBox(dialogs, "Done", Buttons::OK, Icon::Information, "TORVE"), Answer::OK);
  EXPECT_TRUE(dialogs.AllAnswered());
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(dialogs.Shown()[1].icon, Icon::Information);
}

TEST(ScriptedDialogs, UnexpectedOrDifferentMessageFailsWithItsText) {
  ScriptedDialogs none;
  try {
    none.ShowMessage(kQuestion);
    FAIL() << "no exception";
  } catch (const UnexpectedDialog& e) {
    EXPECT_NE(std::string(e.what()).find("Delete it?"), std::string::npos);
  }

  ScriptedDialogs other;
  other.ExpectMessage({"TORVE", "Delete it?", Icon::Exclamation, Buttons::YesNo});
  EXPECT_THROW(other.ShowMessage(kQuestion), UnexpectedDialog);
}

TEST(ScriptedDialogs, InputBoxAnswersTextOrCancel) {
  ScriptedDialogs dialogs;
  dialogs.ExpectInput("New name", std::string("ABC"));
  dialogs.ExpectInput("New name", std::nullopt);
  EXPECT_EQ(dialogs.AskText("New name", "TORVE", ""), "ABC");
  EXPECT_EQ(dialogs.AskText("New name", "TORVE", ""), std::nullopt);
  EXPECT_THROW(dialogs.AskText("Other", "TORVE", ""), UnexpectedDialog);
}

TEST(ScriptedDialogs, KindMismatchFails) {
  ScriptedDialogs dialogs;
  dialogs.ExpectPrinterSetup(false);
  EXPECT_THROW(dialogs.ShowMessage(kQuestion), UnexpectedDialog);
  ScriptedDialogs setup;
  setup.ExpectPrinterSetup(false);
  EXPECT_FALSE(setup.ShowPrinterSetup());
}

}  // namespace
}  // namespace torve::ui
