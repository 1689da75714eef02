/*
 * Sorts the program's arguments into the console answer, the options the caller handles, the
 * controller name and a refusal text. Reading goes on after a fault, and nothing is printed here.
 */
#include "torve/identify/CommandLine.h"

#include <string_view>

namespace torve::identify {
namespace {

constexpr std::string_view AnswerOption = "--answer=";

}  // namespace

IdentCommandLine ReadIdentCommandLine(const std::vector<std::string>& arguments) {
  IdentCommandLine line;
  auto refuse = [&line](const std::string& reason) {
    // Keeps the first reason only, so the leftmost faulty argument is the one reported; surplus
    // names are checked after the loop and yield to it.
    if (line.refusal.empty()) line.refusal = reason;
  };
  std::vector<std::string> names;
  for (const std::string& argument : arguments) {
    // Tested before the general "--" branch, which would otherwise take it as an option.
    if (argument.starts_with(AnswerOption)) {
      const std::string_view answer = std::string_view(argument).substr(AnswerOption.size());
      if (answer != "Y" && answer != "N") {
        refuse("the answer is Y or N: " + argument);
      } else if (line.answer) {
        refuse("the answer is given twice");
      } else {
        line.answer = answer.front();
      }
    } else if (argument.starts_with("--")) {
      line.options.push_back(argument);
    } else if (argument.starts_with('-')) {
      refuse("unknown option " + argument);
    } else {
      names.push_back(argument);
    }
  }
  if (!names.empty()) line.name = names.front();
  if (names.size() > 1) {
    std::string all;
    for (const std::string& name : names) all += (all.empty() ? "" : " ") + name;
    refuse("more than one controller name: " + all);
  }
  return line;
}

}  // namespace torve::identify
