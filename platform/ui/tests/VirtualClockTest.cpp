#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "torve/ui/VirtualClock.h"

namespace torve::ui {
namespace {

using namespace std::chrono_literals;

WallTime At(std::chrono::milliseconds sinceEpoch) {
  return WallTime{} + sinceEpoch;
}

TEST(VirtualClock, WaitMovesWallAndMonotonicTime) {
  const WallTime start = At(23h + 59min + 59s + 500ms);
  VirtualClock clock(start);
  const auto mono = clock.Monotonic();
  clock.Wait(2000ms);
  EXPECT_EQ(clock.Now(), start + 2000ms);  // 00:00:01.5 of the next day
  EXPECT_EQ(clock.Monotonic() - mono, 2000ms);
}

TEST(VirtualClock, NegativeOrZeroWaitFiresNothing) {
  VirtualClock clock;
  int ticks = 0;
  clock.StartTimer(1ms, [&] { ++ticks; });
  clock.Wait(-5ms);
  clock.Wait(0ms);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(clock.Now(), WallTime{});
}

TEST(VirtualClock, TimerFiresOncePerIntervalInsideAWait) {
  VirtualClock clock;
  std::vector<WallTime> fired;
  clock.StartTimer(250ms, [&] { fired.push_back(clock.Now()); });
  clock.Wait(1000ms);
  ASSERT_EQ(fired.size(), 4u);
  EXPECT_EQ(fired.front(), At(250ms));
  EXPECT_EQ(fired.back(), At(1000ms));
}

TEST(VirtualClock, TimersFireInTimeOrderAndStopStops) {
  VirtualClock clock;
  std::string order;
  const auto a = clock.StartTimer(300ms, [&] { order += 'a'; });
  clock.StartTimer(200ms, [&] { order += 'b'; });
  clock.Wait(600ms);
  EXPECT_EQ(order, "babab");  // b@200 a@300 b@400 a@600 b@600 (a started first wins the tie)
  clock.StopTimer(a);
  order.clear();
  clock.Wait(600ms);
  EXPECT_EQ(order, "bbb");
}

TEST(VirtualClock, NestedWaitFinishesBeforeTheOuterReturnsAndNeverReenters) {
  VirtualClock clock;
  int outerTicks = 0;
  int depth = 0;
  int maxDepth = 0;
  std::vector<WallTime> otherTicks;
  clock.StartTimer(100ms, [&] {
    ++outerTicks;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    clock.Wait(350ms);  // longer than its own interval: must not re-enter
    --depth;
  });
  clock.StartTimer(100ms, [&] { otherTicks.push_back(clock.Now()); });
  clock.Wait(500ms);
  EXPECT_EQ(maxDepth, 1);
  // Ticks at 100 ms (waits to 450 ms) and at 450 ms (waits to 800 ms): the outer wait returns only
  // after the nested one, as a real event loop would.
  EXPECT_EQ(outerTicks, 2);
  EXPECT_EQ(clock.Now(), At(800ms));
  const std::vector<WallTime> expected{At(100ms), At(200ms), At(300ms), At(400ms),
                                       At(500ms), At(600ms), At(700ms), At(800ms)};
  EXPECT_EQ(otherTicks, expected);
}

TEST(VirtualClock, HandlerMayStopItsOwnTimerAndProcessEventsFiresDueOnes) {
  VirtualClock clock;
  int ticks = 0;
  Clock::TimerId id = 0;
  id = clock.StartTimer(100ms, [&] {
    ++ticks;
    clock.StopTimer(id);
  });
  clock.Wait(1000ms);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(clock.HasTimer(id));

  int due = 0;
  clock.StartTimer(50ms, [&] { ++due; });
  clock.SetNow(clock.Now() + 60ms);
  clock.ProcessEvents();
  EXPECT_EQ(due, 1);
}

TEST(VirtualClock, PostedWorkRunsInOrderInTheNextWaitOrEventProcessing) {
  VirtualClock clock;
  std::vector<int> ran;
  std::thread poster([&] {
    clock.Post([&] { ran.push_back(1); });
    clock.Post([&] {
      ran.push_back(2);
      clock.Post([&] { ran.push_back(3); });  // work posted by work runs in the same pass
    });
  });
  poster.join();
  EXPECT_TRUE(ran.empty());  // nothing runs until the clock's thread waits or processes events
  clock.ProcessEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));

  clock.Post([&] { ran.push_back(4); });
  clock.Wait(0ms);  // a zero wait runs nothing
  EXPECT_EQ(ran.size(), 3u);
  clock.Wait(1ms);
  EXPECT_EQ(ran.back(), 4);
}

}  // namespace
}  // namespace torve::ui
