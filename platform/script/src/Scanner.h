#pragma once
// Splits a script text into tokens with their line and column. Comments (' and Rem) and line
// continuations (" _" at a line end) are dropped; each line end and ':' becomes an EndOfLine.

#include <string_view>
#include <vector>

#include "Token.h"

namespace torve::script {

// Throws CompileError for an open string, an invalid number or an invalid character.
std::vector<Token> Scan(std::string_view text);

}  // namespace torve::script
