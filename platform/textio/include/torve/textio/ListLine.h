#pragma once
// List lines: items separated by single commas without blanks; texts in double quotes at their
// full width; integers plain; reals in their shortest form (ListReal). The reader takes items in
// order across commas and line ends, the way the workbench reads its controller files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torve::textio {

// A text in double quotes. With a width, the text is padded with blanks on the right or cut to
// exactly that many characters ("ABC" at width 8 gives "\"ABC     \"").
std::string QuotedText(std::string_view text);
std::string QuotedText(std::string_view text, std::size_t width);

// Builds one list line item by item: ListLineBuilder().Text("ABC", 8).Integer(3).Real(0.5f).Str()
// gives "\"ABC     \",3,0.5".
class ListLineBuilder {
 public:
  ListLineBuilder& Text(std::string_view text);                     // quoted as it is
  ListLineBuilder& Text(std::string_view text, std::size_t width);  // quoted at a fixed width
  ListLineBuilder& Integer(std::int64_t value);                     // plain decimal
  ListLineBuilder& Real(float value);                               // ListReal form
  ListLineBuilder& ExactReal(float value);                          // ExactListReal form
  // The line so far, without a line end.
  const std::string& Str() const { return line_; }

 private:
  void Separate();
  std::string line_;
};

// Whether `c` is a blank that may stand around an item of a list line without being part of it:
// a space or a tab.
bool IsListBlank(char c);
// `text` without the blanks (IsListBlank) at its start and its end.
std::string_view WithoutListBlanks(std::string_view text);

// Reads list items from lines (see SplitLines), the way the workbench's readers read a file item
// by item and line by line. An item runs from the reading position, after leading blanks, to the
// next comma or line end; a quoted item is the text between its double quotes (a comma inside
// them belongs to the text) and anything after its closing quote up to the next comma or line end
// is dropped. Blanks are those of IsListBlank. Reading an item consumes the comma or line end
// behind it, so items flow across lines; a comma that ends a line ends that line's items. An empty
// line yields one empty item.
class ListReader {
 public:
  explicit ListReader(std::vector<std::string> lines);

  // True when every line has been consumed.
  bool AtEnd() const;
  // The next item as text, quotes removed; nothing at the end of the lines.
  std::optional<std::string> NextItem();
  // The next item as a number (ParseFloat/ParseDouble); nothing at the end, or when the item is
  // not a number (the item is consumed either way).
  std::optional<float> NextFloat();
  std::optional<double> NextDouble();
  // The next item as a number rounded to the nearest 16-bit integer, halves to the even one
  // ("2.5" gives 2); nothing at the end, when the item is not a number, or when it overflows.
  std::optional<std::int16_t> NextInt16();
  // The next number field as text, for files whose numbers may be separated by blanks as well:
  // blanks and line ends before it are skipped, and the field runs to the next blank, comma or
  // line end. The blank that ends it is consumed with any further blanks and one comma or line end
  // behind them, so "1 , 2" and "1  2" hold two fields and "7 text" leaves the position on
  // "text". Nothing when the lines end before a field starts.
  std::optional<std::string> NextNumberItem();
  // The rest of the current line from the reading position, whole (blanks, quotes and commas
  // kept); the reading position moves to the next line. Nothing at the end of the lines.
  std::optional<std::string> NextLine();
  // 0-based index of the line the reading position is in (equal to the line count at the end).
  std::size_t LineIndex() const { return line_; }
  // The last item NextItem read as it stands on its line: from its first character that is not a
  // blank up to the comma or line end behind it, the blanks before that left out. A quoted item
  // keeps its quotes and whatever stands after its closing quote ("MAS"TER" where NextItem gave
  // MAS). Empty before the first item.
  std::string_view LastRawItem() const;
  // 0-based index of the line the last item NextItem read stands on.
  std::size_t LastItemLine() const { return lastLine_; }
  // 0-based position in that line where the last item (LastRawItem) begins.
  std::size_t LastItemColumn() const { return lastBegin_; }

 private:
  std::vector<std::string> lines_;
  std::size_t line_ = 0;
  std::size_t column_ = 0;
  std::size_t lastLine_ = 0, lastBegin_ = 0, lastEnd_ = 0;
};

}  // namespace torve::textio
