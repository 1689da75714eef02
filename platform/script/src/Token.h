#pragma once
// The tokens the scanner makes of a script text.

#include <string>

#include "torve/script/Value.h"

namespace torve::script {

enum class TokenKind {
  Identifier,
  Keyword,
  Literal,    // a number, string or date literal: `value` holds it
  Symbol,     // an operator or bracket: `text` holds it ("(", "<=", "&"...)
  EndOfLine,  // a line end or ':' between statements
  EndOfText,
};

enum class Keyword {
  None,
  And,
  ByRef,
  ByVal,
  Call,
  Case,
  Class,
  Const,
  Dim,
  Do,
  Each,
  Else,
  ElseIf,
  Empty,
  End,
  Eqv,
  Erase,
  Exit,
  False,
  For,
  Function,
  If,
  Imp,
  In,
  Is,
  Loop,
  Mod,
  Next,
  Not,
  Nothing,
  Null,
  On,
  Option,
  Or,
  Private,
  Public,
  ReDim,
  Select,
  Set,
  Sub,
  Then,
  To,
  True,
  Until,
  Wend,
  While,
  With,
  Xor,
};

struct Position {
  int line = 1;
  int column = 1;
};

struct Token {
  TokenKind kind = TokenKind::EndOfText;
  Keyword keyword = Keyword::None;
  std::string text;  // an identifier as written, a symbol, a keyword as written
  Value value;
  Position pos;
  bool colon = false;  // an EndOfLine made by ':'
};

}  // namespace torve::script
