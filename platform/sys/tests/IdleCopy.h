#pragma once
// Test helper: a copy of the idle program (IdleProgram.cpp, built as torve_idle_program) running
// under another name, with the arguments and in the folder a test gives.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace torve::sys::testing {

class IdleCopy {
 public:
  // Copies the idle program to `program` (unless that file is there already) and starts it as a
  // child of the test, with `arguments` after its name, in `folder`. Returns once it runs (a
  // script: once its interpreter runs it).
  IdleCopy(const std::filesystem::path& program, const std::vector<std::string>& arguments,
           const std::filesystem::path& folder);
  // Ends it (SIGKILL) if it still runs, and collects it.
  ~IdleCopy();
  IdleCopy(const IdleCopy&) = delete;
  IdleCopy& operator=(const IdleCopy&) = delete;

  pid_t pid() const { return pid_; }
  // Whether it still runs; once it has ended, the signal that ended it (0 for none).
  bool Running();
  int EndSignal() const { return endSignal_; }

 private:
  pid_t pid_ = 0;
  bool ended_ = false;
  int endSignal_ = 0;
};

}  // namespace torve::sys::testing
