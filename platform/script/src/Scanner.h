#pragma once
// Splits a script text into tokens with their line and column. Comments (' and Rem) and line
// continuations (" _" at a line end) are dropped; each line end and ':' becomes an EndOfLine.

#include <string_view>
#include <vector>

#include "Token.h"

namespace torve::script {

// Replaces `tokens` with the tokens of `text`. The caller may keep the vector between texts, so
// that its storage is reused. Throws CompileError for an open string, an invalid number or an
// invalid character.
void Scan(std::string_view text, std::vector<Token>& tokens);

}  // namespace torve::script
