#pragma once
// Errors of a script: what an engine operation reports, and the exception by which the language's
// run-time errors travel, which a host object also throws to make its call fail in the script.

#include <stdexcept>
#include <string>

namespace torve::script {

// An error an engine operation hands back to its caller. Lines and columns count from 1.
struct ScriptError {
  enum class Kind { Compile, Runtime };
  Kind kind = Kind::Runtime;
  int number = 0;           // the language's error number (13 type mismatch, 1002 syntax error...)
  std::string description;  // the error's text
  int line = 0;
  int column = 0;

  friend bool operator==(const ScriptError&, const ScriptError&) = default;
};

// A run-time error with the language's number and text. A host object throws it from a call; the
// script sees it at the call statement. `fatal` errors (a run over its time budget, a stack too
// deep) end the run even under On Error Resume Next.
class RunError : public std::runtime_error {
 public:
  RunError(int number, const std::string& description, bool fatal = false)
      : std::runtime_error(description), number(number), fatal(fatal) {}
  int number;
  bool fatal;
  int line = 0;  // 0 until the interpreter places the error at the expression that raised it
  int column = 0;
};

}  // namespace torve::script
