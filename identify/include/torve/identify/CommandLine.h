#pragma once
// The command line of torveid: the controller name and the console's answer, as the workbench
// gives them ("torveid NAME") or a user types them ("torveid NAME --answer=Y").

#include <optional>
#include <string>
#include <vector>

namespace torve::identify {

struct IdentCommandLine {
  std::string name;                  // the controller name; empty when none was given
  std::optional<char> answer;        // 'Y' or 'N' from --answer=, answering the console's question
  std::vector<std::string> options;  // the other options ("--help"), for the program to answer
  std::string refusal;               // why the command line is refused; empty when it is taken
};

// Reads the arguments after the program's name. Refused: a second name, an answer other than
// Y or N or given twice, an option of one dash.
IdentCommandLine ReadIdentCommandLine(const std::vector<std::string>& arguments);

}  // namespace torve::identify
