#pragma once
// A console window: runs a program on a pseudo-terminal and shows what it writes in a multi-line
// box; what the user types there goes to the program as its keyboard input, so a program that
// asks questions can be answered. The window polls the program with its timer (every 50 ms), so
// the event loop never blocks on it. Ended fires once with the program's exit status.

#include <filesystem>
#include <string>
#include <vector>

#include "torve/forms/Form.h"
#include "torve/forms/TextBox.h"
#include "torve/forms/Timer.h"

namespace torve::forms {

class ConsoleWindow : public Form {
 public:
  explicit ConsoleWindow(const std::string& caption);
  ~ConsoleWindow() override;

  // Starts argv[0] (never through a shell) with argv[1..] in `folder`. Returns false when a
  // program is running already or the terminal cannot be made; a program that cannot be started
  // ends at once with status 127.
  bool Start(const std::vector<std::string>& argv, const std::filesystem::path& folder);
  bool Running() const { return child_ > 0; }
  // The exit status of the last program (128 + the signal when a signal ended it); -1 before.
  int ExitStatus() const { return exitStatus_; }
  // Reads what the program wrote and notes its end (the timer does this by itself).
  void Poll();

  TextBox txtConsole{*this, "txtConsole", -1, true};
  Timer tmrPoll{*this, "tmrPoll", 50, false};
  Event<int> OnEnded;

 private:
  void Send(const std::string& bytes);
  void Close();

  int master_ = -1;
  int child_ = 0;
  int exitStatus_ = -1;
};

}  // namespace torve::forms
