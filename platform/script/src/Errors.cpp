#include "Errors.h"

#include <string>
#include <utility>

#include "torve/script/ScriptError.h"

namespace torve::script::err {

namespace {

constexpr std::pair<int, std::string_view> kTexts[] = {
    {kInvalidCall, "Invalid procedure call or argument"},
    {kOverflow, "Overflow"},
    {kOutOfMemory, "Out of memory"},
    {kSubscript, "Subscript out of range"},
    {kFixedArray, "This array is fixed or temporarily locked"},
    {kDivisionByZero, "Division by zero"},
    {kTypeMismatch, "Type mismatch"},
    {kInterrupted, "Script ran longer than its time budget"},
    {kOutOfStack, "Out of stack space"},
    {kPermissionDenied, "Permission denied"},
    {kInvalidNull, "Invalid use of Null"},
    {kObjectRequired, "Object required"},
    {kCannotCreateObject, "ActiveX component can't create object"},
    {kNoSuchMember, "Object doesn't support this property or method"},
    {kNotCollection, "Object not a collection"},
    {kWrongArguments, "Wrong number of arguments or invalid property assignment"},
    {kUndefinedVariable, "Variable is undefined"},
    {kIllegalAssignment, "Illegal assignment"},
    {kEngineBusy, "The engine is already running a script"},
    {kSyntax, "Syntax error"},
    {kExpectedOpenParen, "Expected '('"},
    {kExpectedCloseParen, "Expected ')'"},
    {kExpectedIdentifier, "Expected identifier"},
    {kExpectedEquals, "Expected '='"},
    {kExpectedIf, "Expected 'If'"},
    {kExpectedTo, "Expected 'To'"},
    {kExpectedEnd, "Expected 'End'"},
    {kExpectedFunction, "Expected 'Function'"},
    {kExpectedSub, "Expected 'Sub'"},
    {kExpectedThen, "Expected 'Then'"},
    {kExpectedWend, "Expected 'Wend'"},
    {kExpectedLoop, "Expected 'Loop'"},
    {kExpectedNext, "Expected 'Next'"},
    {kExpectedCase, "Expected 'Case'"},
    {kExpectedSelect, "Expected 'Select'"},
    {kExpectedExpression, "Expected expression"},
    {kExpectedStatement, "Expected statement"},
    {kExpectedEndOfStatement, "Expected end of statement"},
    {kExpectedInteger, "Expected integer constant"},
    {kExpectedWhileUntil, "Expected 'While', 'Until' or end of statement"},
    {kInvalidNumber, "Invalid number"},
    {kInvalidCharacter, "Invalid character"},
    {kUnterminatedString, "Unterminated string constant"},
    {kInvalidExit, "Invalid 'exit' statement"},
    {kNameRedefined, "Name redefined"},
    {kParenthesesOnSubCall, "Cannot use parentheses when calling a Sub"},
    {kExpectedLiteral, "Expected literal constant"},
    {kExpectedIn, "Expected 'In'"},
    {kNotSupported, "Not supported by this engine"},
    {kUnsupportedLanguage, "Only the language VBScript is available"},
};

std::string Message(int number, std::string_view detail) {
  std::string text(Text(number));
  if (!detail.empty()) text.append(": '").append(detail).append("'");
  return text;
}

}  // namespace

std::string_view Text(int number) {
  for (const auto& [n, text] : kTexts) {
    if (n == number) return text;
  }
  return "Unknown run-time error";
}

void Raise(int number, std::string_view detail) {
  throw RunError(number, Message(number, detail));
}

void RaiseFatal(int number, std::string_view detail) {
  throw RunError(number, Message(number, detail), true);
}

}  // namespace torve::script::err
