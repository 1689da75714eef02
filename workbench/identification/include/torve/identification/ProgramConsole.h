#pragma once
// The console window of a program on a pseudo-terminal: it shows the program's lines as they come
// ('\r' returns to the start of the line in progress, which the next text overwrites), shows what
// the engineer types after them, and sends the typed line to the program on Enter. It closes
// itself when the program ends; closing it while the program runs ends the program.

#include <optional>
#include <string>
#include <vector>

#include "torve/forms/Form.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/Timer.h"
#include "torve/identification/ConsoleRunner.h"
#include "torve/sys/TerminalProgram.h"

namespace torve::identification {

class ProgramConsole : public forms::Form {
 public:
  explicit ProgramConsole(const std::string& caption);

  forms::TextBox txtConsole{*this, "txtConsole", -1, true};
  forms::Timer tmrPoll{*this, "tmrPoll", 50, false};

  // Starts the program; false (with `End` telling why) when it could not be started.
  bool Start(const sys::ProgramStart& start);
  bool Running() const { return program_.has_value() && !end_; }
  // How the program ended; nothing while it runs.
  const std::optional<ConsoleRunEnd>& End() const { return end_; }
  // Takes what the program wrote and notes its end (the timer does this by itself).
  void Poll();

  void Form_Resize();
  void Form_QueryUnload(int& cancel, int mode);
  void txtConsole_KeyPress(int& code);
  void tmrPoll_Timer();

 private:
  void Append(const std::string& text);
  void Refresh();
  void Finish(ConsoleRunEnd end);

  std::optional<sys::TerminalProgram> program_;
  std::optional<ConsoleRunEnd> end_;
  std::vector<std::string> lines_;  // finished lines
  std::string current_;             // the line in progress
  std::size_t column_ = 0;          // where the next character goes in it
  std::string typed_;               // typed and not yet sent
};

// Runs programs in a ProgramConsole shown modally.
class WindowConsoleRunner : public ConsoleRunner {
 public:
  ConsoleRunEnd Run(const std::string& caption, const sys::ProgramStart& start) override;
};

}  // namespace torve::identification
