#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "torve/forms/QtDialogs.h"
#include "torve/forms/SysServices.h"

namespace torve::forms {
namespace {

TEST(QtDialogs, ClosingABoxAnswersCancelWhereItHasOneElseItsFirstButton) {
  using ui::Answer;
  using ui::Buttons;
  const std::pair<Buttons, Answer> cases[] = {
      {Buttons::OK, Answer::OK},           {Buttons::OKCancel, Answer::Cancel},
      {Buttons::YesNo, Answer::Yes},       {Buttons::YesNoCancel, Answer::Cancel},
      {Buttons::RetryCancel, Answer::Cancel}, {Buttons::AbortRetryIgnore, Answer::Abort}};
  for (const auto& [buttons, answer] : cases) {
    EXPECT_EQ(AnswerOnClose(buttons), answer) << static_cast<int>(buttons);
  }
}

TEST(SysLauncher, StartsFromAnArgumentListAndReportsTheExitStatus) {
  SysLauncher launcher;
  EXPECT_EQ(launcher.StartAndWait({"true"}, {}, WindowStyle::Normal), 0);
  EXPECT_EQ(launcher.StartAndWait({"false"}, {}, WindowStyle::Normal), 1);
  // An argument reaches the program as it stands: nothing interprets the ";".
  EXPECT_EQ(launcher.StartAndWait({"test", "a;false", "=", "a;false"}, {}, WindowStyle::Normal), 0);
  EXPECT_THROW(launcher.StartAndWait({"/nonexistent/torve1"}, {}, WindowStyle::Normal),
               std::runtime_error);
  EXPECT_THROW(launcher.Start({"/nonexistent/torve1"}, {}, WindowStyle::Normal),
               std::runtime_error);
}

TEST(SysInstanceLocks, OneHolderPerTitleUntilItsClaimEnds) {
  const auto folder = std::filesystem::temp_directory_path() / "torve_forms_locks";
  std::filesystem::remove_all(folder);
  SysInstanceLocks locks(folder);
  EXPECT_FALSE(locks.IsRunning("TORVE"));
  {
    auto claim = locks.TryClaim("TORVE");
    ASSERT_NE(claim, nullptr);
    EXPECT_TRUE(locks.IsRunning("TORVE"));
    EXPECT_EQ(locks.TryClaim("TORVE"), nullptr);
    EXPECT_FALSE(locks.IsRunning("TORVEON - PU01"));
  }
  EXPECT_FALSE(locks.IsRunning("TORVE"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace torve::forms
