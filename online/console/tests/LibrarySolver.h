#pragma once
// The computation library built with the project as the cycles call it, for tests that run it.

#include <cstdint>
#include <filesystem>

#include "torve/console/Solver.h"

namespace torve::console::testing {

// The real library, loaded from `file`.
class LibrarySolver : public Solver {
 public:
  explicit LibrarySolver(std::filesystem::path file) : library_(std::move(file)) {}
  common::CallOutcome Call(const std::filesystem::path& folder, const common::ComputationCall& call,
                           float* mvBlock, float* cvBlock, std::int32_t& status) override {
    return library_.Call(folder, call, mvBlock, cvBlock, status);
  }
  std::filesystem::path LibraryFile() const override { return library_.LibraryFile(); }

 private:
  common::ComputationLibrary library_;
};

}  // namespace torve::console::testing
