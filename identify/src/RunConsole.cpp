/*
 * Prints lines whose first character is a control character and reads the operator's answers. The
 * newline of a printed line is held back until the next output, which is what lets a following '+'
 * line overwrite it; lineOpen_ and openLength_ carry that state between calls.
 */
#include "torve/identify/RunConsole.h"

#include <istream>
#include <ostream>
#include <utility>

namespace torve::identify {

StreamConsole::StreamConsole(std::ostream& out, std::istream& in, bool interactive,
                             std::optional<char> forcedAnswer)
    : out_(out), in_(in), interactive_(interactive), forced_(forcedAnswer) {}

StreamConsole::~StreamConsole() {
  if (lineOpen_) out_ << '\n' << std::flush;
}

void StreamConsole::write(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const std::string text = line.empty() ? std::string() : line.substr(1);
    if (!line.empty() && line[0] == '+' && lineOpen_) {
      out_ << '\r' << text;
      // Blanks cover the rest of a longer old line: 7 characters over 10 need 3.
      if (text.size() < openLength_) out_ << std::string(openLength_ - text.size(), ' ');
    } else {
      if (lineOpen_) out_ << '\n';
      out_ << text;
    }
    lineOpen_ = true;
    openLength_ = text.size();
  }
  out_ << std::flush;
}

std::string StreamConsole::answer() {
  if (lineOpen_) out_ << '\n' << std::flush;
  lineOpen_ = false;
  // A forced answer wins even when interactive; without a terminal user or at end of input the
  // answer is "N".
  if (forced_) return std::string(1, *forced_);
  std::string line;
  if (!interactive_ || !std::getline(in_, line)) return "N";
  return line;
}

void StreamConsole::pause() {
  if (lineOpen_) out_ << '\n';
  lineOpen_ = false;
  out_ << pauseNote_ << std::flush;
  if (!interactive_) return;
  std::string line;
  // Only an empty line or the end of input ends the pause; other text is discarded.
  while (std::getline(in_, line) && !line.empty()) {
  }
}

void StreamConsole::setPauseNote(std::string note) {
  pauseNote_ = std::move(note);
}

}  // namespace torve::identify
