// The call path of the OPC client modules keeps nothing of a call once it has ended and its
// answer's holders let it go: a link that runs for months makes a call or two each second.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "torve/forms/testing/Harness.h"
#include "torve/processlink/OpcCallPath.h"

namespace torve::processlink {
namespace {

using namespace std::chrono_literals;

TEST(OpcCallPath, KeepsNoAnswerOfACallThatEndedOnceItsHolderLetItGo) {
  forms::testing::TestEnvironment env;
  OpcCallPath path;
  std::vector<std::weak_ptr<int>> answers;
  for (int call = 0; call < 5; ++call) {
    auto answer = path.Ask(1s, [&answers, call] {
      auto made = std::make_shared<int>(call);
      answers.push_back(made);
      return made;
    });
    ASSERT_TRUE(path.AwaitWithin(answer, std::chrono::steady_clock::now() + 5s));
  }
  path.Settle();
  ASSERT_EQ(answers.size(), 5u);
  // The last call's thread may still be ending; every earlier one has.
  for (std::size_t k = 0; k + 1 < answers.size(); ++k) EXPECT_TRUE(answers[k].expired()) << k;
}

}  // namespace
}  // namespace torve::processlink
