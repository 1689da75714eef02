/*
 * Runs real child processes in a ConsoleWindow and follows one through its prompt, a typed answer,
 * its output and its exit status. Output and endings arrive by polling, so the test waits on a
 * condition after each step before it checks the result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "TestFiles.h"
#include "torve/forms/ConsoleWindow.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"

namespace torve::forms {
namespace {

using namespace std::chrono_literals;

// Lets the window's timer poll until `done` holds (at most about 10 s of real time).
bool PollUntil(testing::TestEnvironment& env, const std::function<bool()>& done) {
  // Both steps are needed: the sleep gives the child process real time to run, and Advance moves
  // the test's clock so that the polling timer fires.
  for (int i = 0; i < 1000 && !done(); ++i) {
    std::this_thread::sleep_for(10ms);
    env.Advance(50ms);
  }
  return done();
}

TEST(ConsoleWindow, ShowsWhatTheProgramWritesAndSendsWhatIsTyped) {
  testing::TestEnvironment env;
  const fs::testing::TempFolder temp;
  ConsoleWindow console("TORVE - IDENTIFICATION");
  int ended = -1;
  console.OnEnded.Bind([&](int status) { ended = status; });
  console.Show();
  ASSERT_TRUE(
      console.Start({"/bin/sh", "-c", "printf 'Name? '; read x; echo \"got $x in $(pwd)\"; exit 3"},
                    temp.path()));
  EXPECT_FALSE(console.Start({"/bin/true"}, {}));  // one program at a time
  ASSERT_TRUE(PollUntil(
      env, [&] { return console.txtConsole.Text().find("Name? ") != std::string::npos; }));
  testing::Type(console.txtConsole, "abc");
  testing::Key(console, key::Return);
  ASSERT_TRUE(PollUntil(env, [&] { return ended != -1; }));
  EXPECT_EQ(ended, 3);
  EXPECT_EQ(console.ExitStatus(), 3);
  EXPECT_FALSE(console.Running());
  EXPECT_NE(console.txtConsole.Text().find("got abc in " + temp.path().string()), std::string::npos)
      << console.txtConsole.Text();

  // Without this reset the old status 3 would end the next wait at once. A program that cannot be
  // run still starts, and its failure arrives as status 127.
  ended = -1;
  ASSERT_TRUE(console.Start({"/nonexistent/torveid"}, {}));
  ASSERT_TRUE(PollUntil(env, [&] { return ended != -1; }));
  EXPECT_EQ(ended, 127);
}

}  // namespace
}  // namespace torve::forms
