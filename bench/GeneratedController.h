#pragma once
// The files of a generated controller "GEN" as an engineer would set one up: first-order models
// with dead time for about two pairs in three, a third of the CVs asked up, a third down, a third
// in range; every MV on computer control with move size 1 and 5 units of room either way; a
// 480-minute horizon. Benchmarks of the library call and of the online cycle run on them.

#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace torve::bench {

inline constexpr int kHorizonMinutes = 480;

class GeneratedFiles {
 public:
  // Writes the tag, model, tuning and process-data files of `nmv` MVs, `ncv` CVs and `nff` DVs
  // into `folder`, or into a scratch folder of its own when none is given.
  GeneratedFiles(int nmv, int ncv, int nff, std::filesystem::path folder = {});
  GeneratedFiles(const GeneratedFiles&) = delete;
  GeneratedFiles& operator=(const GeneratedFiles&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  const std::vector<std::string>& mvs() const { return mvs_; }
  const std::vector<std::string>& cvs() const { return cvs_; }
  const std::vector<std::string>& dvs() const { return dvs_; }

  // The process-data file with the present date and time, so that the online call finds its data
  // fresh; the state file of the previous call is removed, so every call starts alike.
  void StampProcessFile() const;

 private:
  std::vector<std::string> Header(bool now) const;
  void WriteTagFile() const;
  void WriteModelFile() const;
  void WriteTuningFile() const;

  int nmv_, ncv_, nff_;
  fs::testing::TempFolder temp_;
  std::filesystem::path folder_;
  std::vector<std::string> mvs_, cvs_, dvs_;
};

}  // namespace torve::bench
