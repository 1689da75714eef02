/*
 * Gives each test its own online and offline folders, points the state at them, and offers helpers
 * for the queue file and virtual time. The state must hold the folders before a test reads or
 * writes the queue, so the constructor does both.
 */
#include "OnlineFixture.h"

#include <chrono>
#include <memory>

#include "torve/textio/Lines.h"

namespace torve::online::testing {

ui::WallTime TestStart() {
  return ui::WallTime(std::chrono::sys_days(std::chrono::year{2026} / 3 / 5) +
                      std::chrono::hours(8));
}

OnlineFixture::OnlineFixture() {
  state.Hooks.LinkControl = &linkDecisions;
  {
    // The start-up values are changed as a copy and handed back whole.
    auto values = state.StartUp();
    values.OnlineDir = temp / "online";
    values.OfflineDir = temp / "offline";
    state.TakeStartUp(values);
  }
  std::filesystem::create_directories(state.StartUp().OnlineDir);
  std::filesystem::create_directories(state.StartUp().OfflineDir);
}

void OnlineFixture::PutQueue(const std::vector<std::string>& lines) {
  temp.Put("online/torvedbs.que", textio::JoinLines(lines));
}

std::vector<std::string> OnlineFixture::QueueLines() const {
  return textio::SplitLines(temp.Get("online/torvedbs.que"));
}

double OnlineFixture::Elapsed() const {
  return std::chrono::duration<double>(env.clock.Now() - TestStart()).count();
}

void OnlineFixture::PutLater(double seconds, const std::string& relative,
                             const std::string& bytes) {
  // The callback needs the timer's id, which is known only once StartTimer has returned, so both
  // share it through a pointer.
  auto id = std::make_shared<ui::Clock::TimerId>();
  *id = env.clock.StartTimer(std::chrono::milliseconds(static_cast<long>(seconds * 1000)),
                             [this, id, relative, bytes] {
                               // Stopped at its first call, so the file is put once and a later
                               // rewrite or removal by the test holds.
                               env.clock.StopTimer(*id);
                               temp.Put(std::filesystem::path("online") / relative, bytes);
                             });
}

}  // namespace torve::online::testing
