#pragma once
// The computation library as the control cycle calls it: the installed libtorventx.so, or a
// double in tests.

#include <cstdint>
#include <filesystem>

#include "torve/common/ComputationLibrary.h"

namespace torve::console {

class Solver {
 public:
  virtual ~Solver() = default;
  // Runs one call with `folder` as the current folder (restored afterwards). mvBlock receives 90
  // floats, cvBlock 120; `status` is written only when the outcome is Ran.
  virtual common::CallOutcome Call(const std::filesystem::path& folder,
                                   const common::ComputationCall& call, float* mvBlock,
                                   float* cvBlock, std::int32_t& status) = 0;
  // The library file, named when it cannot be loaded.
  virtual std::filesystem::path LibraryFile() const = 0;
};

// The library installed beside the running program, loaded at its first call and kept loaded.
Solver& InstalledSolver();

}  // namespace torve::console
