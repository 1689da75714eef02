/*
 * Runs a program on a pseudo-terminal and shows its output in a text box. Start forks the child
 * and turns on the timer, whose Poll moves output into the box and notices the child's end; typed
 * keys go the other way through Send. master_ and child_ carry the state: Poll clears both before
 * it fires OnEnded.
 */
#include "torve/forms/ConsoleWindow.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "torve/forms/Keys.h"

namespace torve::forms {

ConsoleWindow::ConsoleWindow(const std::string& caption) : Form("ConsoleWindow") {
  SetCaption(caption);
  Move(0, 0, 9450, 7050);
  txtConsole.SetFont({"Courier New", 9, false});
  txtConsole.Move(0, 0, ScaleWidth(), ScaleHeight());
  txtConsole.SetAccessibleName(caption);
  OnResize.Bind([this] { txtConsole.Move(0, 0, ScaleWidth(), ScaleHeight()); });
  tmrPoll.OnTimer.Bind([this] { Poll(); });
  // Typed characters go to the program; the terminal echoes them back into the box.
  txtConsole.OnKeyPress.Bind([this](int& code) {
    if (Running() && code != 0)
      Send(std::string(1, static_cast<char>(code == key::Return ? '\n' : code)));
    // Zero keeps the box from inserting the character itself, which would show it twice beside the
    // echo.
    code = 0;
  });
}

ConsoleWindow::~ConsoleWindow() {
  if (child_ > 0) {
    ::kill(child_, SIGTERM);
    ::waitpid(child_, nullptr, 0);
  }
  Close();
}

bool ConsoleWindow::Start(const std::vector<std::string>& argv,
                          const std::filesystem::path& folder) {
  if (Running() || argv.empty()) return false;
  // Everything the child needs is made before the fork.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const std::string where = folder.string();
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (child < 0) return false;
  if (child == 0) {
    // _exit leaves without running the exit handlers and stream flushes the child inherited from
    // the parent.
    if (!where.empty() && ::chdir(where.c_str()) != 0) ::_exit(127);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  master_ = master;
  child_ = child;
  exitStatus_ = -1;
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  tmrPoll.SetEnabled(true);
  return true;
}

void ConsoleWindow::Send(const std::string& bytes) {
  if (master_ >= 0) (void)!::write(master_, bytes.data(), bytes.size());
}

void ConsoleWindow::Poll() {
  if (master_ >= 0) {
    std::string output;
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      // The terminal is nonblocking: with nothing to read, read() gives -1 and the loop ends
      // instead of stalling the window.
      if (got <= 0) break;
      output.append(buffer, static_cast<std::size_t>(got));
    }
    std::erase(output, '\r');
    if (!output.empty()) {
      txtConsole.SetText(txtConsole.Text() + output);
      txtConsole.SetSelStart(static_cast<int>(txtConsole.Text().size()));
    }
  }
  if (child_ <= 0) return;
  int status = 0;
  if (::waitpid(child_, &status, WNOHANG) != child_) return;
  // Cleared before the inner Poll() below, so that call drains the terminal and returns at the
  // child_ check rather than waiting for the child again.
  child_ = 0;
  // A program ended by a signal reports 128 plus the signal's number: SIGTERM (15) gives 143.
  exitStatus_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  tmrPoll.SetEnabled(false);
  Poll();  // what the program wrote last
  Close();
  OnEnded.Fire(exitStatus_);
}

void ConsoleWindow::Close() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

}  // namespace torve::forms
