/*
 * Parses a format text into a list of descriptors, nested where the text has groups, and then
 * writes the values through that list into finished lines. WriteLines drives both steps: Parser
 * reads the whole text first, so a malformed format throws before any output is built, and Writer
 * then walks the list with one cursor into the values. A pass stops at the first field that finds
 * no value left. If values remain after a full pass, WriteLines starts new lines from the restart
 * point until they are used up. The public overloads differ only in the type of value they hand
 * over.
 */
#include "torve/textio/EditFormat.h"

#include <cctype>
#include <stdexcept>

#include "EditFields.h"

// Format texts: parsing into descriptors, and writing values through them with the rules for
// running out of values and for starting the format again (format reversion).

namespace torve::textio {
namespace {

// One parsed item. The kind decides which fields count: blanks keep their count in `width` and
// leave `repeat` at 1, a literal uses only its text, and a group holds its items in `group` and
// runs them `repeat` times.
struct Descriptor {
  enum class Kind { kInteger, kFixed, kExponent, kText, kBlanks, kNewLine, kLiteral, kGroup };
  Kind kind = Kind::kLiteral;
  int repeat = 1;
  int width = -1;  // -1: A without a width
  int decimals = 0;
  std::string literal;
  std::vector<Descriptor> group;

  bool TakesValue() const {
    return kind == Kind::kInteger || kind == Kind::kFixed || kind == Kind::kExponent ||
           kind == Kind::kText;
  }
};

[[noreturn]] void Malformed(std::string_view format, std::string_view why) {
  throw std::invalid_argument("format " + std::string(format) + ": " + std::string(why));
}

class Parser {
 public:
  explicit Parser(std::string_view format) : text_(format) {}

  std::vector<Descriptor> ParseAll() {
    SkipBlanks();
    std::vector<Descriptor> items;
    // The outer parentheses are dropped only when they enclose the whole text; "(I3),(I4)" is read
    // as two groups. Kept as a group, they would themselves be the last outermost group, and
    // reversion in "(I2,2(I3))" would restart at I2 instead of at 2(I3).
    if (pos_ < text_.size() && text_[pos_] == '(' && MatchingClose(pos_) == text_.size() - 1) {
      ++pos_;
      items = ParseList(true);
    } else {
      items = ParseList(false);
    }
    SkipBlanks();
    if (pos_ != text_.size()) Malformed(text_, "unexpected text after the end");
    return items;
  }

 private:
  std::size_t MatchingClose(std::size_t open) const {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = open; i < text_.size(); ++i) {
      const char c = text_[i];
      if (quote != 0) {
        if (c == quote) quote = 0;  // a doubled quote reopens at once, which is harmless here
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return i;
      }
    }
    return std::string_view::npos;
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  // Returns -1 when there are no digits, which lets callers tell a missing number from a written
  // 0.
  int Number() {
    int value = 0;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      value = value * 10 + (text_[pos_++] - '0');
      // Tested after each digit, so `value` is at most 100000 before the next multiplication and
      // the int cannot overflow.
      if (value > 100000) Malformed(text_, "number too large");
    }
    if (pos_ == start) return -1;
    return value;
  }

  // Items up to a closing parenthesis (consumed) or, at the outermost level without one, the end.
  std::vector<Descriptor> ParseList(bool closed) {
    std::vector<Descriptor> items;
    while (true) {
      SkipBlanks();
      if (pos_ >= text_.size()) {
        if (closed) Malformed(text_, "missing ')'");
        return items;
      }
      const char c = text_[pos_];
      if (c == ')') {
        if (!closed) Malformed(text_, "unmatched ')'");
        ++pos_;
        return items;
      }
      // Commas are merely skipped, so "I3I4", "I3,I4" and "I3,,I4" all give the same two items.
      if (c == ',') {
        ++pos_;
        continue;
      }
      items.push_back(ParseItem());
    }
  }

  // Reads the count, the letter, then width and decimals: "3F8.2" gives repeat 3, width 8,
  // decimals 2. Only a group calls back into ParseList.
  Descriptor ParseItem() {
    Descriptor d;
    const int count = Number();
    SkipBlanks();
    if (pos_ >= text_.size()) Malformed(text_, "format ends inside an item");
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_])));
    if (count == 0) Malformed(text_, "a repeat count of 0");
    if (c == '\'' || c == '"') {
      if (count >= 0) Malformed(text_, "a repeat count before a literal");
      d.kind = Descriptor::Kind::kLiteral;
      // `pos_` is still on the opening quote here, because Literal steps over it itself.
      d.literal = Literal(text_[pos_]);
      return d;
    }
    ++pos_;
    switch (c) {
      case '(':
        d.kind = Descriptor::Kind::kGroup;
        d.repeat = count > 0 ? count : 1;
        d.group = ParseList(true);
        return d;
      case '/':
        d.kind = Descriptor::Kind::kNewLine;
        d.repeat = count > 0 ? count : 1;
        return d;
      case 'X':
        d.kind = Descriptor::Kind::kBlanks;
        // "5X" becomes one item 5 wide, not five items.
        d.width = count > 0 ? count : 1;
        return d;
      case 'I':
      case 'F':
      case 'E':
      case 'A':
        break;
      default:
        Malformed(text_, std::string("unknown descriptor '") + c + "'");
    }
    d.repeat = count > 0 ? count : 1;
    d.width = Number();
    // A returns before the width test, so a plain A keeps -1 and writes its text at full length.
    if (c == 'A') {
      d.kind = Descriptor::Kind::kText;
      return d;
    }
    if (d.width <= 0) Malformed(text_, "a field without a width");
    if (c == 'I') {
      d.kind = Descriptor::Kind::kInteger;
      return d;
    }
    d.kind = c == 'F' ? Descriptor::Kind::kFixed : Descriptor::Kind::kExponent;
    if (pos_ >= text_.size() || text_[pos_] != '.') Malformed(text_, "a real field without '.d'");
    ++pos_;
    d.decimals = Number();
    if (d.decimals < 0) Malformed(text_, "a real field without decimals");
    return d;
  }

  // Starts on the opening quote and ends just past the closing one; 'it''s' yields it's.
  std::string Literal(char quote) {
    std::string literal;
    ++pos_;
    while (true) {
      if (pos_ >= text_.size()) Malformed(text_, "unterminated literal");
      const char c = text_[pos_++];
      if (c != quote) {
        literal.push_back(c);
      } else if (pos_ < text_.size() && text_[pos_] == quote) {
        literal.push_back(quote);
        ++pos_;
      } else {
        return literal;
      }
    }
  }

  // A view of the caller's text, which must outlive the parser.
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool HasValueField(const std::vector<Descriptor>& items) {
  for (const Descriptor& d : items) {
    if (d.TakesValue() || (d.kind == Descriptor::Kind::kGroup && HasValueField(d.group))) {
      return true;
    }
  }
  return false;
}

// The value a field takes: a FormatValue as it stands, a number as a FormatValue made on the spot
// (which holds no text, so costs nothing to build).
const FormatValue& Held(const FormatValue& value) {
  return value;
}
// For a FormatValue both overloads match equally well, and the language then prefers the one that
// is not a template, so no copy is made.
template <typename Number>
FormatValue Held(Number value) {
  return FormatValue(value);
}

// Writes values of type `Value` (FormatValue or a number) through parsed descriptors.
template <typename Value>
class Writer {
 public:
  Writer(std::span<const Value> values, std::string_view format)
      : values_(values), format_(format) {}

  // Runs `items` from `first` on; false once a field needed a value and none was left.
  bool Run(const std::vector<Descriptor>& items, std::size_t first = 0) {
    for (std::size_t i = first; i < items.size(); ++i) {
      const Descriptor& d = items[i];
      for (int r = 0; r < d.repeat; ++r) {
        // A false return passes up through the enclosing groups and ends the whole pass. What was
        // written before stays: "I3,' m',I3" with the single value 5 leaves "  5 m".
        if (!Apply(d)) return false;
      }
    }
    return true;
  }

  bool ValuesLeft() const { return next_ < values_.size(); }
  void EndLine() {
    const std::size_t length = line_.size();
    lines_.push_back(std::move(line_));
    // A moved-from string has no guaranteed content, so it is emptied explicitly.
    line_.clear();
    line_.reserve(length);  // the next line is most often as long as this one
  }
  std::vector<std::string> Finish() {
    // The current line is added even when empty, so a format ending in "/" yields an empty last
    // line. The writer is spent after this.
    lines_.push_back(std::move(line_));
    return std::move(lines_);
  }

 private:
  bool Apply(const Descriptor& d) {
    using Kind = Descriptor::Kind;
    switch (d.kind) {
      case Kind::kLiteral:
        line_ += d.literal;
        return true;
      case Kind::kBlanks:
        line_.append(static_cast<std::size_t>(d.width), ' ');
        return true;
      case Kind::kNewLine:
        EndLine();
        return true;
      case Kind::kGroup:
        return Run(d.group);
      default:
        break;
    }
    // Tested only once a field needs a value, so literals, blanks and line ends after the last
    // value are still written.
    if (!ValuesLeft()) return false;
    // The reference either names the caller's FormatValue or keeps the temporary one alive to the
    // end of the function, which `value` relies on. Moving `next_` on first makes the position in
    // a Mismatch message count from 1.
    const auto& held = Held(values_[next_++]);
    const auto& value = held.Value();
    if (d.kind == Kind::kText) {
      const std::string* text = std::get_if<std::string>(&value);
      if (text == nullptr) Mismatch("A");
      line_ += d.width < 0 ? *text : EditA(*text, d.width);
      return true;
    }
    if (d.kind == Kind::kInteger) {
      const std::int64_t* integer = std::get_if<std::int64_t>(&value);
      if (integer == nullptr) Mismatch("I");
      line_ += EditI(*integer, d.width);
      return true;
    }
    double real = 0;
    if (const double* r = std::get_if<double>(&value)) {
      real = *r;
    } else if (const std::int64_t* integer = std::get_if<std::int64_t>(&value)) {
      // F and E fields accept whole numbers too; beyond 2^53 the conversion may round.
      real = static_cast<double>(*integer);
    } else {
      Mismatch(d.kind == Kind::kFixed ? "F" : "E");
    }
    if (d.kind == Kind::kFixed) {
      detail::AppendEditF(line_, real, d.width, d.decimals);
    } else {
      line_ += EditE(real, d.width, d.decimals);
    }
    return true;
  }

  [[noreturn]] void Mismatch(const char* field) {
    throw std::invalid_argument("format " + std::string(format_) + ": value " +
                                std::to_string(next_) + " does not suit an " + field + " field");
  }

  std::span<const Value> values_;
  std::string_view format_;
  std::size_t next_ = 0;
  std::string line_;
  std::vector<std::string> lines_;
};

template <typename Value>
std::vector<std::string> WriteLines(std::string_view format, std::span<const Value> values) {
  const std::vector<Descriptor> items = Parser(format).ParseAll();
  Writer<Value> writer(values, format);
  // Ends here when the values ran out during the pass or exactly with it; only values left over
  // lead to reversion.
  if (!writer.Run(items) || !writer.ValuesLeft()) return writer.Finish();
  // Format reversion: a new line, then again from the last group of the outermost level (with
  // its repeat count), or from the beginning when there is no group.
  std::size_t restart = 0;
  // The last group found wins, and items after it run again too: in "(I2,2(I3),F5.1)" the restart
  // is index 1, so later lines hold two I3 fields and one F5.1.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind == Descriptor::Kind::kGroup) restart = i;
  }
  // Without a value field from the restart point on, the loop below would add lines forever, since
  // no pass would take a value.
  if (!HasValueField(
          std::vector<Descriptor>(items.begin() + static_cast<long>(restart), items.end()))) {
    Malformed(format, "values left over for a format that cannot take them");
  }
  while (writer.ValuesLeft()) {
    writer.EndLine();
    if (!writer.Run(items, restart)) break;
  }
  return writer.Finish();
}

}  // namespace

std::vector<std::string> FormatLines(std::string_view format, std::span<const FormatValue> values) {
  return WriteLines(format, values);
}

std::vector<std::string> FormatLines(std::string_view format,
                                     std::initializer_list<FormatValue> values) {
  // The list's array lives until the caller's full expression ends, so a span over it is enough
  // for this call.
  return FormatLines(format, std::span<const FormatValue>(values.begin(), values.size()));
}

std::vector<std::string> FormatLines(std::string_view format, std::span<const float> values) {
  return WriteLines(format, values);
}

std::vector<std::string> FormatLines(std::string_view format, std::span<const double> values) {
  return WriteLines(format, values);
}

std::vector<std::string> FormatLines(std::string_view format,
                                     std::span<const std::int32_t> values) {
  return WriteLines(format, values);
}

}  // namespace torve::textio
