#pragma once
// The language's error numbers and texts, and the helpers that raise them.

#include <string_view>

namespace torve::script::err {

// Run-time errors.
inline constexpr int kInvalidCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscript = 9;
inline constexpr int kFixedArray = 10;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kInterrupted = 18;  // the run went over its time budget
inline constexpr int kOutOfStack = 28;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kInvalidNull = 94;
inline constexpr int kObjectRequired = 424;
inline constexpr int kCannotCreateObject = 429;
inline constexpr int kNoSuchMember = 438;
inline constexpr int kNotCollection = 451;
inline constexpr int kWrongArguments = 450;
inline constexpr int kUndefinedVariable = 500;
inline constexpr int kIllegalAssignment = 501;
inline constexpr int kEngineBusy = 32811;  // the engine is already running a script

// Compile errors.
inline constexpr int kSyntax = 1002;
inline constexpr int kExpectedOpenParen = 1005;
inline constexpr int kExpectedCloseParen = 1006;
inline constexpr int kExpectedIdentifier = 1010;
inline constexpr int kExpectedEquals = 1011;
inline constexpr int kExpectedIf = 1012;
inline constexpr int kExpectedTo = 1013;
inline constexpr int kExpectedEnd = 1014;
inline constexpr int kExpectedFunction = 1015;
inline constexpr int kExpectedSub = 1016;
inline constexpr int kExpectedThen = 1017;
inline constexpr int kExpectedWend = 1018;
inline constexpr int kExpectedLoop = 1019;
inline constexpr int kExpectedNext = 1020;
inline constexpr int kExpectedCase = 1021;
inline constexpr int kExpectedSelect = 1022;
inline constexpr int kExpectedExpression = 1023;
inline constexpr int kExpectedStatement = 1024;
inline constexpr int kExpectedEndOfStatement = 1025;
inline constexpr int kExpectedInteger = 1026;
inline constexpr int kExpectedWhileUntil = 1027;
inline constexpr int kInvalidNumber = 1031;
inline constexpr int kInvalidCharacter = 1032;
inline constexpr int kUnterminatedString = 1033;
inline constexpr int kInvalidExit = 1039;
inline constexpr int kNameRedefined = 1041;
inline constexpr int kParenthesesOnSubCall = 1044;
inline constexpr int kExpectedLiteral = 1045;
inline constexpr int kExpectedIn = 1046;
inline constexpr int kNotSupported = 1052;  // a construct this engine refuses (Class, With...)
inline constexpr int kUnsupportedLanguage = 1053;

// The language's text for `number` ("Type mismatch"); "Unknown run-time error" for others.
std::string_view Text(int number);

// Throws RunError `number` with its text, followed by ": 'detail'" when a detail is given.
[[noreturn]] void Raise(int number, std::string_view detail = {});
// Throws a RunError that On Error Resume Next cannot catch.
[[noreturn]] void RaiseFatal(int number, std::string_view detail = {});

}  // namespace torve::script::err
