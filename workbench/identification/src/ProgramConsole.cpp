/*
 * Runs a program in a terminal and shows its output in a text window, passing typed lines back,
 * until the program ends or the window is closed. WindowConsoleRunner starts the program before
 * showing the window modally, and a timer then polls for new output and for the end. Both ways out
 * record their result through Finish, which the runner returns once the modal run is over.
 */
#include "torve/identification/ProgramConsole.h"

#include "torve/forms/Keys.h"

namespace torve::identification {

ProgramConsole::ProgramConsole(const std::string& caption) : Form("ProgramConsole") {
  SetCaption(caption);
  Move(0, 0, 9450, 7050);
  txtConsole.SetFont({"DejaVu Sans Mono", 9, false});
  txtConsole.Move(0, 0, ScaleWidth(), ScaleHeight());
  txtConsole.SetAccessibleName("Identification program");
  TORVE_BIND(Form, Resize);
  TORVE_BIND(Form, QueryUnload);
  TORVE_BIND(txtConsole, KeyPress);
  TORVE_BIND(tmrPoll, Timer);
}

bool ProgramConsole::Start(const sys::ProgramStart& start) {
  fs::Result<sys::TerminalProgram> started = sys::TerminalProgram::Start(start);
  if (!started) {
    end_ = ConsoleRunEnd{ConsoleRunEnd::Kind::NotStarted, 0, 0, started.error()};
    return false;
  }
  program_.emplace(std::move(started.value()));
  tmrPoll.SetEnabled(true);
  return true;
}

void ProgramConsole::Form_Resize() {
  txtConsole.Move(0, 0, ScaleWidth(), ScaleHeight());
}

void ProgramConsole::tmrPoll_Timer() {
  Poll();
}

void ProgramConsole::Poll() {
  if (!Running()) return;
  const std::optional<sys::ProgramEnd> ended = program_->Wait();
  Append(program_->Read());  // read after the wait, so the program's last words are shown
  if (!ended) return;
  // Recorded before Unload, whose Form_QueryUnload would otherwise end a program still counted as
  // running and record it as Closed.
  Finish(ended->signal != 0 ? ConsoleRunEnd{ConsoleRunEnd::Kind::Signalled, 0, ended->signal, {}}
                            : ConsoleRunEnd{ConsoleRunEnd::Kind::Ended, ended->exitCode, 0, {}});
  Unload();
}

// A carriage return only moves column_ back, so later characters overwrite without erasing: 100, a
// return and then 9 leaves 900.
void ProgramConsole::Append(const std::string& text) {
  if (text.empty()) return;
  for (const char c : text) {
    if (c == '\r') {
      column_ = 0;
    } else if (c == '\n') {
      lines_.push_back(std::move(current_));
      current_.clear();
      column_ = 0;
    } else {
      if (column_ < current_.size()) {
        current_[column_] = c;
      } else {
        current_ += c;
      }
      ++column_;
    }
  }
  Refresh();
}

void ProgramConsole::Refresh() {
  std::string text;
  for (const std::string& line : lines_) text += line + "\r\n";
  text += current_ + typed_;
  txtConsole.SetText(text);
  txtConsole.SetSelStart(static_cast<int>(text.size()));
}

// Typed text is kept in typed_ and drawn after the output; the program receives it only as a whole
// line, at Return.
void ProgramConsole::txtConsole_KeyPress(int& code) {
  const int typed = code;
  code = 0;  // the box itself changes nothing
  if (!Running()) return;
  if (typed == forms::key::Return) {
    const std::string line = typed_ + "\n";
    // Cleared before Append, whose Refresh draws typed_ as well and would show the line twice.
    typed_.clear();
    Append(line);
    (void)program_->Write(line);  // a program that no longer reads ends by itself
  } else if (typed == forms::key::Back) {
    if (!typed_.empty()) typed_.pop_back();
    Refresh();
  } else if (typed >= 32 && typed < 256 && typed != 127) {
    typed_ += static_cast<char>(typed);
    Refresh();
  }
}

// Leaves cancel alone, so the window closes; the last output is read after the program is ended.
void ProgramConsole::Form_QueryUnload(int& /*cancel*/, int /*mode*/) {
  if (!Running()) return;
  const sys::ProgramEnd ended = program_->End();
  Append(program_->Read());
  Finish(ConsoleRunEnd{ConsoleRunEnd::Kind::Closed, ended.exitCode, ended.signal, {}});
}

void ProgramConsole::Finish(ConsoleRunEnd end) {
  tmrPoll.SetEnabled(false);
  end_ = std::move(end);
}

ConsoleRunEnd WindowConsoleRunner::Run(const std::string& caption, const sys::ProgramStart& start) {
  ProgramConsole console(caption);
  // A failed Start has already set the end, so it can be dereferenced without a check.
  if (!console.Start(start)) return *console.End();
  console.Show(forms::Modality::Modal);
  // A modal run that returns with the program still running (the window was hidden) ends it.
  if (console.Running()) console.Unload(forms::kUnloadByUser);
  return console.End().value_or(ConsoleRunEnd{ConsoleRunEnd::Kind::Closed, 0, 0, {}});
}

}  // namespace torve::identification
