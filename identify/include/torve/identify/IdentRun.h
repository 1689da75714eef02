#pragma once
// One run of the identification program in a controller's folder: reads the job and the tag data
// files, identifies every dependent and writes the report, the first-order parameter file and one
// result file per dependent.
#include <filesystem>
#include <functional>
#include <string>

#include "torve/identify/RunConsole.h"
#include "torve/textio/DateTime.h"

namespace torve::identify {

struct RunEnvironment {
  std::filesystem::path folder;  // the controller's folder
  IdentConsole& console;
  std::function<textio::DateTimeFields()> clock;  // local date and time
};

inline constexpr int EXIT_COMPLETED = 0;
inline constexpr int EXIT_ABORTED = 1;

// Runs the job of the controller named by controllerName (empty: no name was given). Returns
// EXIT_COMPLETED when the run reached its end and EXIT_ABORTED on every abort; the outputs of the
// previous run of this job are removed first, so an aborted run leaves only what it wrote itself.
int IDENT_MAIN(const std::string& controllerName, RunEnvironment& env);

}  // namespace torve::identify
