#pragma once
// The computation library built with the project as the cycles call it, for tests that run it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "torve/console/Solver.h"
#include "torve/forms/Services.h"
#include "torve/ui/VirtualClock.h"

namespace torve::console::testing {

// The real library, loaded from `file`.
class LibrarySolver : public Solver {
 public:
  explicit LibrarySolver(std::filesystem::path file) : library_(std::move(file)) {}
  common::CallOutcome Call(const std::filesystem::path& folder, const common::ComputationCall& call,
                           float* mvBlock, float* cvBlock, std::int32_t& status) override {
    calls.push_back({call.startMode, forms::Env().Clock().Monotonic()});
    std::optional<fs::testing::FileSizeLimit> room;
    if (writeLimit) room.emplace(*writeLimit);
    if (beforeCall) beforeCall(folder, call);
    const common::CallOutcome outcome = library_.Call(folder, call, mvBlock, cvBlock, status);
    room.reset();
    if (afterCall) afterCall(call, mvBlock, cvBlock, status);
    if (hold > ui::Milliseconds::zero()) clock->Hold(hold);
    return outcome;
  }
  std::filesystem::path LibraryFile() const override { return library_.LibraryFile(); }

  struct Record {
    std::string startMode;
    std::chrono::steady_clock::time_point at;
  };
  std::vector<Record> calls;
  // How long each call holds the window thread on `clock` (a slow library), none by default.
  ui::Milliseconds hold{0};
  ui::VirtualClock* clock = nullptr;
  // The largest file the library may write during a call (a full disk), no limit by default.
  std::optional<rlim_t> writeLimit;
  // Called before each call with its folder, and after it with its results (90 MV and 120 CV
  // values) and status.
  std::function<void(const std::filesystem::path&, const common::ComputationCall&)> beforeCall;
  std::function<void(const common::ComputationCall&, const float*, const float*, std::int32_t)>
      afterCall;

 private:
  common::ComputationLibrary library_;
};

}  // namespace torve::console::testing
