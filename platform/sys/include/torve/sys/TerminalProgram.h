#pragma once
// A program started on a pseudo-terminal: its standard input, output and error are the terminal,
// so a program that asks questions reads, line by line, what is written to it here, and what it
// writes is read back here. The terminal does not echo: whoever shows the program's output shows
// what was typed, too. Output keeps the terminal's line ends ("\r\n").

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "torve/fs/Result.h"
#include "torve/sys/Process.h"

namespace torve::sys {

class TerminalProgram {
 public:
  // Starts the program as the caller's child; errors as StartProgram, and Other when no terminal
  // can be made.
  static fs::Result<TerminalProgram> Start(const ProgramStart& start);

  TerminalProgram(TerminalProgram&& other) noexcept;
  TerminalProgram& operator=(TerminalProgram&&) = delete;
  TerminalProgram(const TerminalProgram&) = delete;
  TerminalProgram& operator=(const TerminalProgram&) = delete;
  // Ends the program if it still runs (End).
  ~TerminalProgram();

  pid_t pid() const { return pid_; }

  // What the program wrote since the last call; empty when nothing waits. Never blocks.
  std::string Read();
  // Types `bytes` at the terminal (a line reaches a reading program with its "\n").
  fs::Status Write(std::string_view bytes);
  // How the program ended, once it has; nothing while it runs. Waits at most `timeout`.
  std::optional<ProgramEnd> Wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));
  // Ends the program: it is asked to end (the terminal hangs up), and killed when it has not
  // ended within a second. Returns how it ended.
  ProgramEnd End();

 private:
  TerminalProgram(int master, pid_t pid) : master_(master), pid_(pid) {}

  int master_ = -1;
  pid_t pid_ = 0;
  std::optional<ProgramEnd> ended_;
};

}  // namespace torve::sys
