// The link library's thread: calls, timer ticks and posted work all run on it, one at a time; a
// wait of the library runs ticks and posted work but never the next call; its end waits for the
// call under way only until a deadline.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "torve/processlink/LinkLibraryThread.h"

namespace torve::processlink::testing {
namespace {

using namespace std::chrono_literals;

TEST(LinkLibraryThread, CallsTicksAndPostedWorkRunOnTheThreadAndAWaitRunsNoCall) {
  LinkLibraryThread thread;
  std::vector<std::string> order;  // touched on the thread only
  std::vector<std::thread::id> ran;
  const auto note = [&](const std::string& what) {
    order.push_back(what);
    ran.push_back(std::this_thread::get_id());
  };
  thread.Queue([&] {
    note("call 1");
    const ui::Clock::TimerId timer = thread.StartTimer(20ms, [&] { note("tick"); });
    // Posted from another thread while the call waits.
    std::thread([&] { thread.Post([&] { note("posted"); }); }).join();
    thread.Wait(90ms);
    thread.StopTimer(timer);
    note("call 1 ends");
  });
  thread.Queue([&] { note("call 2"); }).get();

  ASSERT_GE(order.size(), 5u);
  EXPECT_EQ(order.front(), "call 1");
  EXPECT_EQ(order[1], "posted");
  EXPECT_EQ(order[order.size() - 2], "call 1 ends");
  EXPECT_EQ(order.back(), "call 2");
  const auto ticks = std::count(order.begin(), order.end(), "tick");
  EXPECT_GE(ticks, 2);
  EXPECT_LE(ticks, 5);
  for (const std::thread::id id : ran) EXPECT_EQ(id, ran.front());
  EXPECT_NE(ran.front(), std::this_thread::get_id());
}

TEST(LinkLibraryThread, ATimerNeverReentersItsOwnTick) {
  LinkLibraryThread thread;
  int inside = 0, mostInside = 0, ticks = 0;
  thread
      .Queue([&] {
        const ui::Clock::TimerId timer = thread.StartTimer(5ms, [&] {
          mostInside = std::max(mostInside, ++inside);
          ++ticks;
          thread.Wait(30ms);  // six periods inside its own tick
          --inside;
        });
        thread.Wait(150ms);
        thread.StopTimer(timer);
      })
      .get();
  EXPECT_GE(ticks, 2);
  EXPECT_EQ(mostInside, 1);
}

TEST(LinkLibraryThread, ItsEndWaitsForTheCallUnderWayOnlyUntilTheDeadline) {
  LinkLibraryThread thread;
  std::atomic<bool> release = false;
  std::atomic<int> ran = 0;
  thread.Queue([&] {
    while (!release) std::this_thread::sleep_for(1ms);
    ++ran;
  });
  thread.Queue([&] { ++ran; });
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_FALSE(thread.EndBy(asked + 100ms));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
  EXPECT_EQ(ran, 0);
  release = true;
  // The calls queued before the end still run; then the thread ends.
  EXPECT_TRUE(thread.EndBy(std::chrono::steady_clock::now() + 10s));
  EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace torve::processlink::testing
