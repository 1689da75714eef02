/*
 * Converts step-response files between text and data: three header lines, the horizon line, then
 * models of a CV name, an input name and ordinates, up to a blank line or the end. Reading moves
 * one line index forward and stops at the first fault with a refusal naming the line. Data taken
 * before a refusal stays in the result, so callers must look at Complete before using it. Writing
 * lays out the same order, with each model appended by a function that also works on its own.
 */
#include "torve/common/StepResponseFile.h"

#include <algorithm>

#include "LineItemsCheck.h"
#include "torve/common/Limits.h"
#include "torve/common/LineRefusal.h"
#include "torve/common/TagTable.h"
#include "torve/common/Text.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/Lines.h"
#include "torve/textio/NumberText.h"

namespace torve::common {
namespace {

constexpr std::size_t StepHeaderLines = 3;
constexpr std::size_t HorizonLineNumber = 4;
// The tables of the computation library hold at most this many ordinates per response.
constexpr int MostOrdinates = 2880;

bool IsSeparator(char c) {
  return c == ' ' || c == ',' || c == '\t';
}

// Separators in a row count as one, so "1, 2,,3" holds three items and no empty one. The items are
// views into the line and must not outlive it.
std::vector<std::string_view> Items(std::string_view line) {
  std::vector<std::string_view> items;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    // Blanks at the end of a line leave an empty stretch here, which is no item.
    if (i > start) items.push_back(line.substr(start, i - start));
  }
  return items;
}

// An empty line counts as blank; a line holding a tab does not.
bool HoldsOnlyBlanks(std::string_view line) {
  return line.find_first_not_of(' ') == std::string::npos;
}

// A header item without the quotes or apostrophes around it.
std::string HeaderItem(std::string_view line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  line.remove_prefix(first);
  const char quote = line.front();
  if (quote == '"' || quote == '\'') {
    const auto close = line.find(quote, 1);
    // Text after the closing quote is dropped; without a closing quote the rest of the line is
    // taken.
    return std::string(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  }
  const auto last = line.find_last_not_of(' ');
  return std::string(line.substr(0, last + 1));
}

std::string LineText(std::size_t number, const std::string& reason) {
  return "Line " + std::to_string(number) + ": " + reason;
}

// The name of a name line: between apostrophes in columns 1 and 18 (the model files), or in
// columns 1-16 (the model-plot files). Nothing when a quoted name does not stand so: the
// computation library reads the text between the apostrophes, the programs with windows the
// columns.
std::optional<std::string> NameFrom(std::string_view line, NameColumns columns) {
  // A plain name is cut at the column width and never refused, however short the line is.
  if (columns == NameColumns::Plain) return PadName(std::string(line.substr(0, TagNameWidth)));
  const std::string trimmed = TrimRight(line);
  // The length is tested first, so front and back are not called on an empty text. The search from
  // the second character must meet its first apostrophe at the closing place, which refuses a name
  // with an apostrophe inside.
  if (trimmed.size() != TagNameWidth + 2 || trimmed.front() != '\'' || trimmed.back() != '\'' ||
      trimmed.find('\'', 1) != TagNameWidth + 1) {
    return std::nullopt;
  }
  return trimmed.substr(1, TagNameWidth);
}

// Line 4: the horizon (1 to 2880 ordinates), the second integer and the time unit in seconds,
// whole numbers; a line of one or two items is of the older layout, without a time unit.
std::optional<std::string> TakeHorizonLine(const std::string& line, StepResponseFileData& data) {
  // Only the reason of the check is used, so its path stays empty; the caller that knows the file
  // adds its name.
  static const std::filesystem::path unnamed;
  LineItemsCheck check(unnamed, HorizonLineNumber, "The Horizon Line", line);
  if (check.HoldsBetween(1, 3)) {
    const auto horizon = check.Whole(1, 1, MostOrdinates, "From 1 To 2880");
    // A missing second item counts as 0.
    const auto aux = check.Count() > 1 ? check.Whole(2, -32768, 32767, "From -32768 To 32767")
                                       : std::optional<int>(0);
    const auto unit =
        check.Count() > 2 ? check.Whole(3, 1, 32767, "From 1 To 32767") : std::optional<int>(0);
    // The data changes only when every item is good. The 0 given for a missing time unit merely
    // passes this test: TimeUnit itself stays unset, and StepResponseFileText then writes the
    // default interval.
    if (horizon && aux && unit) {
      data.Horizon = *horizon;
      data.HorizonAux = *aux;
      if (check.Count() > 2) data.TimeUnit = *unit;
    }
  }
  if (!check.Refusal()) return std::nullopt;
  return LineText(HorizonLineNumber, check.Refusal()->reason);
}

// Reads `count` numbers from line `next` on, the line of the last holding no more; leaves `next`
// at the line after the last one used. The refusal names the line and item out of place.
std::optional<std::string> ReadOrdinates(const std::vector<std::string>& lines, std::size_t& next,
                                         int count, std::vector<float>& out) {
  const std::size_t first = next;
  out.clear();
  out.reserve(static_cast<std::size_t>(count));
  // Must come before the loop, which takes whole lines and could otherwise run past `count`. It
  // lets a file with too few ordinates through; the loop reports that.
  if (auto fault = OrdinateLinesRefusal(lines, next, count)) return fault;
  while (static_cast<int>(out.size()) < count) {
    if (next >= lines.size()) {
      return LineText(next + 1, "The File Ends Before Ordinate " + std::to_string(out.size() + 1) +
                                    " Of The Model Of Line " + std::to_string(first - 1));
    }
    const auto items = Items(lines[next]);
    for (std::size_t k = 0; k < items.size(); ++k) {
      const auto value = textio::ParseFloat(items[k]);
      if (!value) {
        return LineText(next + 1, "Item " + std::to_string(k + 1) + ", " + ShownItem(items[k]) +
                                      ", Is Not A Number");
      }
      out.push_back(*value);
    }
    // A blank line among the ordinates holds no items and is passed over.
    ++next;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> OrdinateLinesRefusal(const std::vector<std::string>& lines,
                                                std::size_t first, int count) {
  std::size_t before = 0;  // ordinates on the lines before line `first`
  for (; first < lines.size(); ++first) {
    const std::size_t held = Items(lines[first]).size();
    const auto wanted = static_cast<std::size_t>(count);
    // With a horizon of 120 and 115 ordinates on earlier lines, a line of 10 is refused at item
    // 120 - 115 + 1 = 6.
    if (before + held > wanted) {
      return "Line " + std::to_string(first + 1) + ": Item " + std::to_string(wanted - before + 1) +
             " Is An Ordinate Beyond The Horizon Of " + std::to_string(count);
    }
    before += held;
    // Stopping at the exact count keeps the next model's name lines from being counted as
    // ordinates.
    if (before == wanted) break;
  }
  return std::nullopt;
}

StepResponseRead ReadStepResponseLines(const std::vector<std::string>& lines, NameColumns names) {
  StepResponseRead read;
  auto& data = read.Data;
  if (lines.size() < HorizonLineNumber) {
    read.Refusal = LineText(lines.size() + 1, lines.size() < StepHeaderLines
                                                  ? "The File Ends Before The Header Line"
                                                  : "The File Ends Before The Horizon Line");
    return read;
  }
  data.Name = HeaderItem(lines[0]);
  data.Date = HeaderItem(lines[1]);
  data.Time = HeaderItem(lines[2]);
  if (auto refusal = TakeHorizonLine(lines[HorizonLineNumber - 1], data)) {
    read.Refusal = std::move(*refusal);
    return read;
  }
  // The number of the horizon line, counted from 1, is also the index, counted from 0, of the line
  // after it.
  std::size_t next = HorizonLineNumber;
  while (next < lines.size() && !HoldsOnlyBlanks(lines[next])) {
    StepResponseModel model;
    const std::size_t cvLine = next;
    const auto cv = NameFrom(lines[next++], names);
    if (!cv) {
      read.Refusal = LineText(cvLine + 1, "Is Not A CV Name Of 16 Characters Between Apostrophes");
      return read;
    }
    model.CvName = *cv;
    if (next >= lines.size() || HoldsOnlyBlanks(lines[next])) {
      read.Refusal = LineText(next + 1, "The Input Name Line Of The Model Of Line " +
                                            std::to_string(cvLine + 1) + " Is Missing");
      return read;
    }
    const auto input = NameFrom(lines[next++], names);
    if (!input) {
      // `next` has already moved past the input name, so it equals that line's number without
      // adding 1.
      read.Refusal = LineText(next, "Is Not An Input Name Of 16 Characters Between Apostrophes");
      return read;
    }
    model.InputName = *input;
    // Every model must hold as many ordinates as the horizon line says, which is why that line is
    // taken first.
    if (auto refusal = ReadOrdinates(lines, next, data.Horizon, model.Ordinates)) {
      read.Refusal = std::move(*refusal);
      return read;
    }
    data.Models.push_back(std::move(model));
  }
  // A blank line ends the models: nothing but blank lines may follow it.
  const auto after = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(next), lines.end(),
                                  [](const std::string& line) { return !HoldsOnlyBlanks(line); });
  if (after != lines.end()) {
    read.Refusal = LineText(static_cast<std::size_t>(after - lines.begin()) + 1,
                            "Stands After The Blank Line That Ends The Models");
    return read;
  }
  // A file without models also gets here and counts as complete.
  read.Complete = true;
  return read;
}

StepResponseRead ReadStepResponseFile(std::string_view bytes, NameColumns names) {
  return ReadStepResponseLines(textio::SplitLines(bytes), names);
}

void AppendStepResponseModel(std::vector<std::string>& lines, const StepResponseModel& model,
                             OrdinateBlanks blanks) {
  lines.push_back("'" + PadName(model.CvName) + "'");
  lines.push_back("'" + PadName(model.InputName) + "'");
  std::string line;
  int onLine = 0;
  for (const float y : model.Ordinates) {
    const std::string value = textio::FormatNumber(y, StepResponseOrdinateFormat);
    line += blanks == OrdinateBlanks::Before ? "  " + value : value + "  ";
    if (++onLine == StepResponseOrdinatesPerLine) {
      lines.push_back(std::move(line));
      // A moved-from string has no certain content, so it is cleared before it is filled again.
      line.clear();
      onLine = 0;
    }
  }
  // Only a last line that is not full gets this extra blank; full lines were added in the loop.
  if (onLine > 0) lines.push_back(line + " ");
}

// Each model should hold data.Horizon ordinates, or reading the text back fails; this is not
// checked here.
std::string StepResponseFileText(const StepResponseFileData& data, OrdinateBlanks blanks) {
  std::vector<std::string> lines;
  std::string name = data.Name.substr(0, ControllerNameWidth);
  name.resize(ControllerNameWidth, ' ');
  lines.push_back("\"" + name + "\"");
  lines.push_back("\"" + data.Date + "\"");
  lines.push_back("\"" + data.Time + "\"");
  // Three items are written even for data read from the older layout.
  lines.push_back(std::to_string(data.Horizon) + "," + std::to_string(data.HorizonAux) + "," +
                  std::to_string(data.TimeUnit.value_or(DefaultDataInterval)));
  for (const auto& model : data.Models) AppendStepResponseModel(lines, model, blanks);
  return textio::JoinLines(lines);
}

}  // namespace torve::common
