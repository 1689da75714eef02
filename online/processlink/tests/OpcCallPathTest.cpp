// The call path of the OPC client modules: reads and writes each go one at a time and in order
// in a lane of their own, a read and a write in flight together; every other call goes alone,
// after the calls before it and with nothing beside it; and nothing of a call is kept once it has
// ended and its answer's holders let it go: a link that runs for months makes a call or two each
// second.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "torve/forms/testing/Harness.h"
#include "torve/processlink/OpcCallPath.h"

namespace torve::processlink {
namespace {

using namespace std::chrono_literals;
using Lane = OpcCallPath::Lane;

// How long a call held in flight by a test waits for its release at most, so that a fault shows
// as a failure and not as a test that hangs.
constexpr auto HoldLimit = 10s;

// The calls a test makes, each noting when it begins and ends, and how many were in flight
// together at most.
class CallLog {
 public:
  // A call named `name` that stays in flight until `release` is set (at most HoldLimit).
  auto Call(std::string name, std::shared_future<void> release = {}) {
    return [this, name = std::move(name), release] {
      Note("begin " + name, +1);
      if (release.valid()) release.wait_for(HoldLimit);
      Note("end " + name, -1);
      return name;
    };
  }
  std::vector<std::string> Steps() const {
    const std::lock_guard lock(mutex_);
    return steps_;
  }
  int MostInFlight() const {
    const std::lock_guard lock(mutex_);
    return mostInFlight_;
  }

 private:
  void Note(std::string step, int change) {
    const std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
    inFlight_ += change;
    mostInFlight_ = std::max(mostInFlight_, inFlight_);
  }

  mutable std::mutex mutex_;
  std::vector<std::string> steps_;
  int inFlight_ = 0;
  int mostInFlight_ = 0;
};

// Where `step` is in `steps`; past the end when it is not there.
std::size_t Position(const std::vector<std::string>& steps, const std::string& step) {
  return static_cast<std::size_t>(std::ranges::find(steps, step) - steps.begin());
}

bool EndsWithin(OpcCallPath& path, const OpcCallPath::Answering<std::string>& answer) {
  return path.AwaitWithin(answer, std::chrono::steady_clock::now() + HoldLimit);
}

class OpcCallPathLanes : public ::testing::TestWithParam<Lane> {
 protected:
  forms::testing::TestEnvironment env;
};

TEST_P(OpcCallPathLanes, KeepNoAnswerOfACallThatEndedOnceItsHolderLetItGo) {
  OpcCallPath path;
  std::vector<std::weak_ptr<int>> answers;
  for (int call = 0; call < 5; ++call) {
    auto answer = path.Ask(GetParam(), 1s, [&answers, call] {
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

TEST_P(OpcCallPathLanes, MakeTheirCallsOneAtATimeInTheOrderAsked) {
  OpcCallPath path;
  CallLog log;
  std::promise<void> release;
  const std::shared_future<void> held = release.get_future().share();
  const auto first = path.Ask(GetParam(), 0ms, log.Call("1", held));
  const auto second = path.Ask(GetParam(), 0ms, log.Call("2"));
  const auto third = path.Ask(GetParam(), 0ms, log.Call("3"));
  EXPECT_TRUE(path.Busy(GetParam()));
  release.set_value();
  ASSERT_TRUE(EndsWithin(path, third));
  EXPECT_EQ(log.MostInFlight(), 1);
  EXPECT_EQ(log.Steps(),
            (std::vector<std::string>{"begin 1", "end 1", "begin 2", "end 2", "begin 3", "end 3"}));
  EXPECT_TRUE(OpcCallPath::Ended(first) && OpcCallPath::Ended(second));
}

INSTANTIATE_TEST_SUITE_P(EachLane, OpcCallPathLanes, ::testing::Values(Lane::Reads, Lane::Writes),
                         [](const auto& info) {
                           return std::string(info.param == Lane::Reads ? "Reads" : "Writes");
                         });

TEST(OpcCallPath, HasAReadAndAWriteInFlightTogether) {
  forms::testing::TestEnvironment env;
  OpcCallPath path;
  CallLog log;
  std::promise<void> release;
  const std::shared_future<void> held = release.get_future().share();
  // The read stays in flight: the write asked after it is made meanwhile, and ends first.
  const auto read = path.Ask(Lane::Reads, 0ms, log.Call("read", held));
  while (log.Steps().empty()) std::this_thread::sleep_for(1ms);
  const auto write = path.Ask(Lane::Writes, 0ms, log.Call("write"));
  EXPECT_TRUE(EndsWithin(path, write));
  EXPECT_FALSE(OpcCallPath::Ended(read));
  EXPECT_TRUE(path.Busy(Lane::Reads));
  EXPECT_FALSE(path.Busy(Lane::Writes));
  EXPECT_TRUE(path.Busy());
  release.set_value();
  ASSERT_TRUE(EndsWithin(path, read));
  EXPECT_EQ(log.MostInFlight(), 2);
}

TEST(OpcCallPath, MakesACallOfNoLaneAloneAfterTheCallsOfBothLanes) {
  forms::testing::TestEnvironment env;
  OpcCallPath path;
  CallLog log;
  std::promise<void> releaseRead;
  std::promise<void> releaseWrite;
  path.Ask(Lane::Reads, 0ms, log.Call("read", releaseRead.get_future().share()));
  path.Ask(Lane::Writes, 0ms, log.Call("write", releaseWrite.get_future().share()));
  // Refused while either lane has a call in flight.
  EXPECT_FALSE(path.Begin(log.Call("refused")));
  releaseWrite.set_value();
  while (path.Busy(Lane::Writes)) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(path.Begin(log.Call("refused")));
  releaseRead.set_value();
  path.Settle();
  // Alone: a read and a write asked while it is in flight wait for it.
  std::promise<void> releaseAlone;
  ASSERT_TRUE(path.Begin(log.Call("alone", releaseAlone.get_future().share())));
  const auto read = path.Ask(Lane::Reads, 0ms, log.Call("read after"));
  const auto write = path.Ask(Lane::Writes, 0ms, log.Call("write after"));
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(OpcCallPath::Ended(read));
  EXPECT_FALSE(OpcCallPath::Ended(write));
  releaseAlone.set_value();
  ASSERT_TRUE(EndsWithin(path, read));
  ASSERT_TRUE(EndsWithin(path, write));
  const std::vector<std::string> steps = log.Steps();
  ASSERT_EQ(steps.size(), 10u);
  for (const char* before : {"end read", "end write"})
    EXPECT_LT(Position(steps, before), Position(steps, "begin alone")) << before;
  for (const char* after : {"begin read after", "begin write after"})
    EXPECT_GT(Position(steps, after), Position(steps, "end alone")) << after;
}

TEST(OpcCallPath, AwaitsTheCallsOfBothLanesBeforeACallOfNoLane) {
  forms::testing::TestEnvironment env;
  OpcCallPath path;
  CallLog log;
  std::promise<void> releaseRead;
  path.Ask(Lane::Reads, 0ms, log.Call("read", releaseRead.get_future().share()));
  path.Ask(Lane::Writes, 0ms, log.Call("write"));
  std::thread releaser([&releaseRead] {
    std::this_thread::sleep_for(100ms);
    releaseRead.set_value();
  });
  EXPECT_EQ(path.Await(log.Call("awaited")), "awaited");
  releaser.join();
  const std::vector<std::string> steps = log.Steps();
  ASSERT_EQ(steps.size(), 6u);
  for (const char* before : {"end read", "end write"})
    EXPECT_LT(Position(steps, before), Position(steps, "begin awaited")) << before;
  EXPECT_FALSE(path.Busy());
}

}  // namespace
}  // namespace torve::processlink
