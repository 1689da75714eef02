#pragma once
// The message for a value typed into a cell that takes a number, when the text is no number at
// all: it says so, rather than giving the column's range, which a number outside it is told.

#include <string>
#include <string_view>

namespace torve::screens {

// "\"1x\" Is Not a Number - Please Enter a Numeric Value", or for an empty (or blank) text "The
// Cell Is Empty - Please Enter a Numeric Value".
inline std::string NotANumberText(std::string_view typed) {
  constexpr const char* kEnterNumber = " - Please Enter a Numeric Value";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  if (typed.find_first_not_of(' ') == std::string_view::npos) {
    return std::string("The Cell Is Empty") + kEnterNumber;
  }
  return "\"" + std::string(typed) + "\" Is Not a Number" + kEnterNumber;
#pragma GCC diagnostic pop
}

}  // namespace torve::screens
