#pragma once
// A controller PU01 in the online folder, queue entry 1, with a small tag table held in memory:
// MVs "MV1" and "MV2", CVs "CV1" and "CV2", DV "DV1" (MVs, then CVs, then DVs).

#include <functional>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "torve/online/ControllerContext.h"

namespace torve::online::testing {

// A tag of the given role with the flags the roles need.
common::Tag MakeTag(const std::string& name, common::TagRole role, const std::string& units = "");

class ControllerFixture : public OnlineFixture {
 protected:
  ControllerFixture();

  // Fills context.Tags with `mvs` MVs, `cvs` CVs and `dvs` DVs named MV1.., CV1.., DV1..; the
  // name lists take those that fit.
  void SetTags(int mvs, int cvs, int dvs);
  // Writes <NAME>.<ext> in the controller's folder.
  void PutFile(const std::string& extension, const std::vector<std::string>& lines);
  std::vector<std::string> FileLines(const std::string& extension) const;
  // Runs `read` while <NAME>.<ext> stands in its place but cannot be opened for reading (its
  // permissions taken away, for root too).
  void WhileUnreadable(const std::string& extension, const std::function<void()>& read);
  // The result files of a completed run of PU01 with 2 MVs, 2 CVs and 1 DV, stamped 2026/3/5
  // 08:00:00: the log, the solution with its simulation results, and the outputs.
  void PutRunResults();
  // A 16-character name.
  static std::string N16(const std::string& name);

  ControllerContext context;
};

}  // namespace torve::online::testing
