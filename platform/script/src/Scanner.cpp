#include "Scanner.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "CompileError.h"
#include "DateSerial.h"
#include "torve/script/Conversions.h"

namespace torve::script {

namespace {

constexpr std::pair<std::string_view, Keyword> kKeywords[] = {
    {"and", Keyword::And},         {"byref", Keyword::ByRef},
    {"byval", Keyword::ByVal},     {"call", Keyword::Call},
    {"case", Keyword::Case},       {"class", Keyword::Class},
    {"const", Keyword::Const},     {"dim", Keyword::Dim},
    {"do", Keyword::Do},           {"each", Keyword::Each},
    {"else", Keyword::Else},       {"elseif", Keyword::ElseIf},
    {"empty", Keyword::Empty},     {"end", Keyword::End},
    {"eqv", Keyword::Eqv},         {"erase", Keyword::Erase},
    {"exit", Keyword::Exit},       {"false", Keyword::False},
    {"for", Keyword::For},         {"function", Keyword::Function},
    {"if", Keyword::If},           {"imp", Keyword::Imp},
    {"in", Keyword::In},           {"is", Keyword::Is},
    {"loop", Keyword::Loop},       {"mod", Keyword::Mod},
    {"next", Keyword::Next},       {"not", Keyword::Not},
    {"nothing", Keyword::Nothing}, {"null", Keyword::Null},
    {"on", Keyword::On},           {"option", Keyword::Option},
    {"or", Keyword::Or},           {"private", Keyword::Private},
    {"public", Keyword::Public},   {"redim", Keyword::ReDim},
    {"select", Keyword::Select},   {"set", Keyword::Set},
    {"sub", Keyword::Sub},         {"then", Keyword::Then},
    {"to", Keyword::To},           {"true", Keyword::True},
    {"until", Keyword::Until},     {"wend", Keyword::Wend},
    {"while", Keyword::While},     {"with", Keyword::With},
    {"xor", Keyword::Xor},
};

Keyword KeywordOf(std::string_view word) {
  if (word.size() > 8) return Keyword::None;
  char lower[9];
  for (std::size_t i = 0; i < word.size(); ++i)
    lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
  const std::string_view key(lower, word.size());
  for (const auto& [name, keyword] : kKeywords) {
    if (name == key) return keyword;
  }
  return Keyword::None;
}

bool IsIdentifierStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The subtype a whole-number literal takes: Integer, else Long, else Double.
Value WholeLiteral(double n) {
  if (n <= 32767.0) return Value::Integer(static_cast<std::int16_t>(n));
  if (n <= 2147483647.0) return Value::Long(static_cast<std::int32_t>(n));
  return Value::Double(n);
}

class Scanner {
 public:
  Scanner(std::string_view text, std::vector<Token>& tokens) : text_(text), tokens_(tokens) {
    tokens_.clear();
  }

  void Run() {
    while (pos_ < text_.size()) ScanOne();
    AddEndOfLine(false);
    Token end;
    end.kind = TokenKind::EndOfText;
    end.pos = Here();
    tokens_.push_back(std::move(end));
  }

 private:
  Position Here() const { return {line_, static_cast<int>(pos_ - lineStart_) + 1}; }
  char Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }

  void ScanOne() {
    const char c = Peek();
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos_;
    } else if (c == '\n') {
      AddEndOfLine(false);
      NewLine();
    } else if (c == ':') {
      AddEndOfLine(true);
      ++pos_;
    } else if (c == '\'') {
      SkipComment();
    } else if (c == '_' && IsContinuation()) {
      SkipContinuation();
    } else if (IsIdentifierStart(c)) {
      ScanWord();
    } else if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
      ScanNumber();
    } else if (c == '&' && (std::toupper(static_cast<unsigned char>(Peek(1))) == 'H' ||
                            std::toupper(static_cast<unsigned char>(Peek(1))) == 'O')) {
      ScanRadixNumber();
    } else if (c == '"') {
      ScanString();
    } else if (c == '#') {
      ScanDate();
    } else {
      ScanSymbol();
    }
  }

  void NewLine() {
    ++pos_;
    ++line_;
    lineStart_ = pos_;
  }

  void AddEndOfLine(bool colon) {
    Token t;
    t.kind = TokenKind::EndOfLine;
    t.pos = Here();
    t.colon = colon;
    tokens_.push_back(std::move(t));
  }

  void SkipComment() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  }

  // "_" followed by blanks up to the line end joins the next line to this one.
  bool IsContinuation() const {
    std::size_t i = pos_ + 1;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\r')) ++i;
    return i >= text_.size() || text_[i] == '\n';
  }

  void SkipContinuation() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    if (pos_ < text_.size()) NewLine();
  }

  void ScanWord() {
    const Position start = Here();
    const std::size_t begin = pos_;
    while (pos_ < text_.size() && IsIdentifierChar(text_[pos_])) ++pos_;
    const std::string_view word = text_.substr(begin, pos_ - begin);
    if (word.size() == 3 && KeywordOf(word) == Keyword::None &&
        (word[0] == 'r' || word[0] == 'R') && (word[1] == 'e' || word[1] == 'E') &&
        (word[2] == 'm' || word[2] == 'M')) {
      SkipComment();
      return;
    }
    Token t;
    t.keyword = KeywordOf(word);
    t.kind = t.keyword == Keyword::None ? TokenKind::Identifier : TokenKind::Keyword;
    t.text = std::string(word);
    t.pos = start;
    tokens_.push_back(std::move(t));
  }

  void ScanNumber() {
    const Position start = Here();
    const std::size_t begin = pos_;
    bool whole = true;
    while (IsDigit(Peek())) ++pos_;
    if (Peek() == '.') {
      whole = false;
      ++pos_;
      while (IsDigit(Peek())) ++pos_;
    }
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
      whole = false;
      pos_ += 2;
      while (IsDigit(Peek())) ++pos_;
    }
    if (IsIdentifierChar(Peek())) throw CompileError(err::kInvalidNumber, start);
    const std::string_view digits = text_.substr(begin, pos_ - begin);
    double n = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(n))
      throw CompileError(err::kInvalidNumber, start);
    AddLiteral(start, whole ? WholeLiteral(n) : Value::Double(n));
  }

  void ScanRadixNumber() {
    const Position start = Here();
    const std::size_t begin = pos_;
    pos_ += 2;
    while (std::isxdigit(static_cast<unsigned char>(Peek()))) ++pos_;
    const auto n = TextAsNumber(text_.substr(begin, pos_ - begin));
    if (!n || IsIdentifierChar(Peek())) throw CompileError(err::kInvalidNumber, start);
    AddLiteral(start, *n >= -32768 && *n <= 32767 && pos_ - begin <= 6
                          ? Value::Integer(static_cast<std::int16_t>(*n))
                          : Value::Long(static_cast<std::int32_t>(*n)));
  }

  void ScanString() {
    const Position start = Here();
    ++pos_;
    std::string bytes;
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
        throw CompileError(err::kUnterminatedString, start);
      const char c = text_[pos_++];
      if (c == '"') {
        if (Peek() != '"') break;
        ++pos_;
      }
      bytes += c;
    }
    AddLiteral(start, Value::String(std::move(bytes)));
  }

  void ScanDate() {
    const Position start = Here();
    const std::size_t close = text_.find('#', pos_ + 1);
    const std::size_t lineEnd = text_.find('\n', pos_ + 1);
    if (close == std::string_view::npos || close > lineEnd) throw CompileError(err::kSyntax, start);
    const auto days = ParseDateText(text_.substr(pos_ + 1, close - pos_ - 1));
    if (!days) throw CompileError(err::kSyntax, start);
    pos_ = close + 1;
    AddLiteral(start, Value::Date(*days));
  }

  void ScanSymbol() {
    const Position start = Here();
    static constexpr std::string_view kTwo[] = {"<=", ">=", "<>"};
    for (std::string_view two : kTwo) {
      if (text_.substr(pos_, 2) == two) {
        AddSymbol(start, two);
        pos_ += 2;
        return;
      }
    }
    static constexpr std::string_view kOne = "()+-*/\\^&=<>,.";
    if (kOne.find(Peek()) == std::string_view::npos)
      throw CompileError(err::kInvalidCharacter, start);
    AddSymbol(start, text_.substr(pos_, 1));
    ++pos_;
  }

  void AddLiteral(Position pos, Value v) {
    Token t;
    t.kind = TokenKind::Literal;
    t.value = std::move(v);
    t.pos = pos;
    tokens_.push_back(std::move(t));
  }

  void AddSymbol(Position pos, std::string_view symbol) {
    Token t;
    t.kind = TokenKind::Symbol;
    t.text = std::string(symbol);
    t.pos = pos;
    tokens_.push_back(std::move(t));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t lineStart_ = 0;
  int line_ = 1;
  std::vector<Token>& tokens_;
};

}  // namespace

void Scan(std::string_view text, std::vector<Token>& tokens) {
  Scanner(text, tokens).Run();
}

}  // namespace torve::script
