#pragma once
// Builds the tree of a script text from its tokens. Names stay unbound (the Binder binds them).

#include <vector>

#include "Syntax.h"

namespace torve::script {

// Throws CompileError at the first fault: the text's first syntax error, a construct the engine
// refuses (Class, With, Set, Execute, Eval, GetRef) or nesting deeper than kMaxNesting.
Program Parse(const std::vector<Token>& tokens);

}  // namespace torve::script
