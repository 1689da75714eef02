/*
 * Runs a program and waits for its end; an error result is thrown, converted by ToFileError.
 */
#include "FsErrors.h"
#include "torve/common/Helpers.h"
#include "torve/sys/Process.h"

namespace torve::common {

void ShellAndWait(const std::vector<std::string>& arguments) {
  const auto ended = sys::RunProgramAndWait(sys::ProgramStart{arguments, {}});
  if (!ended) throw ToFileError(ended.error());
}

}  // namespace torve::common
