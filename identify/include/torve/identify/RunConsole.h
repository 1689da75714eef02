#pragma once
// The console of the run: progress lines with a carriage-control character first, the one
// question, and the pause after an abort message.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace torve::identify {

class IdentConsole {
 public:
  virtual ~IdentConsole() = default;
  // Shows formatted lines; the first character of each is its carriage control ('+' overwrites
  // the line in progress) and is not shown.
  virtual void write(const std::vector<std::string>& lines) = 0;
  // The line typed in answer to the question.
  virtual std::string answer() = 0;
  // Waits until an empty line is entered.
  virtual void pause() = 0;
};

// A console on two streams. When `interactive` is false (standard input is not a terminal) the
// question is answered "N" and the pause returns at once; a forced answer replaces the question's
// reading in both cases.
class StreamConsole : public IdentConsole {
 public:
  StreamConsole(std::ostream& out, std::istream& in, bool interactive,
                std::optional<char> forcedAnswer);
  ~StreamConsole() override;
  void write(const std::vector<std::string>& lines) override;
  std::string answer() override;
  void pause() override;
  // Text shown before each pause waits: the usage, for a run started without a controller name.
  void setPauseNote(std::string note);

 private:
  std::ostream& out_;
  std::istream& in_;
  bool interactive_;
  std::optional<char> forced_;
  std::string pauseNote_;
  bool lineOpen_ = false;
  size_t openLength_ = 0;
};

}  // namespace torve::identify
