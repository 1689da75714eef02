#pragma once
// The error by which the scanner and the parser stop at the first fault of a text.

#include <stdexcept>
#include <string>
#include <string_view>

#include "Errors.h"
#include "Token.h"

namespace torve::script {

class CompileError : public std::runtime_error {
 public:
  CompileError(int number, Position pos, std::string_view detail = {})
      : std::runtime_error(Describe(number, detail)), number(number), pos(pos) {}
  int number;
  Position pos;

 private:
  static std::string Describe(int number, std::string_view detail) {
    std::string text(err::Text(number));
    if (!detail.empty()) text.append(": '").append(detail).append("'");
    return text;
  }
};

}  // namespace torve::script
