/*
 * Passes each solver call on to the installed computation library, which is asked for anew every
 * time and not kept here.
 */
#include "torve/console/Solver.h"

namespace torve::console {
namespace {

class InstalledLibrarySolver : public Solver {
 public:
  common::CallOutcome Call(const std::filesystem::path& folder, const common::ComputationCall& call,
                           float* mvBlock, float* cvBlock, std::int32_t& status) override {
    return common::InstalledComputationLibrary().Call(folder, call, mvBlock, cvBlock, status);
  }
  std::filesystem::path LibraryFile() const override {
    return common::InstalledComputationLibrary().LibraryFile();
  }
};

}  // namespace

Solver& InstalledSolver() {
  // Built at the first call and shared by later ones, so the reference can be kept by hooks.
  static InstalledLibrarySolver solver;
  return solver;
}

}  // namespace torve::console
