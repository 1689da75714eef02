#pragma once
// Running a console program the engineer watches and answers, waiting until it has ended: the
// seam between the identification run and the console window, so that the run can be tested
// with a scripted double.

#include <string>

#include "torve/fs/Result.h"
#include "torve/sys/Process.h"

namespace torve::identification {

// How a program run in a console ended.
struct ConsoleRunEnd {
  enum class Kind {
    Ended,       // it ended by itself with `exitCode`
    NotStarted,  // it could not be started: `error`
    Signalled,   // a signal (`signal`) ended it
    Closed,      // the engineer closed its console, which ended it (`signal`, 0 when it had ended)
  };
  Kind kind = Kind::Ended;
  int exitCode = 0;
  int signal = 0;
  fs::Error error;
};

class ConsoleRunner {
 public:
  virtual ~ConsoleRunner() = default;
  // Starts the program in a console window captioned `caption` and returns once it has ended;
  // the window takes the program's output and the engineer's typing meanwhile.
  virtual ConsoleRunEnd Run(const std::string& caption, const sys::ProgramStart& start) = 0;
};

}  // namespace torve::identification
