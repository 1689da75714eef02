#include "torve/common/StepResponseFile.h"

#include <cmath>
#include <cstdint>

#include "torve/common/Limits.h"
#include "torve/common/TagTable.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/Lines.h"
#include "torve/textio/NumberText.h"

namespace torve::common {
namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == ',' || c == '\t';
}

std::vector<std::string_view> Items(std::string_view line) {
  std::vector<std::string_view> items;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    if (i > start) items.push_back(line.substr(start, i - start));
  }
  return items;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string::npos;
}

// A header item without the quotes or apostrophes around it.
std::string Unquoted(std::string_view line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  line.remove_prefix(first);
  const char quote = line.front();
  if (quote == '"' || quote == '\'') {
    const auto close = line.find(quote, 1);
    return std::string(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  }
  const auto last = line.find_last_not_of(' ');
  return std::string(line.substr(0, last + 1));
}

std::string NameFrom(std::string_view line, NameColumns columns) {
  const std::size_t first = columns == NameColumns::Quoted ? 1 : 0;
  return PadName(first < line.size() ? std::string(line.substr(first, TagNameWidth)) : "");
}

// Reads `count` numbers from line `next` on, the line of the last holding no more; leaves `next`
// at the line after the last one used.
bool ReadOrdinates(const std::vector<std::string>& lines, std::size_t& next, int count,
                   std::vector<float>& out, std::string& refusal) {
  out.clear();
  out.reserve(static_cast<std::size_t>(count));
  if (count == 0) {
    // A read of no numbers still takes one line.
    if (next >= lines.size()) return false;
    ++next;
    return true;
  }
  if (auto fault = OrdinateLinesRefusal(lines, next, count)) {
    refusal = std::move(*fault);
    return false;
  }
  while (static_cast<int>(out.size()) < count) {
    if (next >= lines.size()) return false;
    for (const auto item : Items(lines[next])) {
      const auto value = textio::ParseFloat(item);
      if (!value) return false;
      out.push_back(*value);
      if (static_cast<int>(out.size()) == count) break;
    }
    ++next;
  }
  return true;
}

}  // namespace

std::optional<std::string> OrdinateLinesRefusal(const std::vector<std::string>& lines,
                                                std::size_t first, int count) {
  std::size_t before = 0;  // ordinates on the lines before line `first`
  for (; first < lines.size(); ++first) {
    const std::size_t held = Items(lines[first]).size();
    const auto wanted = static_cast<std::size_t>(count);
    if (before + held > wanted) {
      return "Line " + std::to_string(first + 1) + ": Item " + std::to_string(wanted - before + 1) +
             " Is An Ordinate Beyond The Horizon Of " + std::to_string(count);
    }
    before += held;
    if (before == wanted) break;
  }
  return std::nullopt;
}

StepResponseRead ReadStepResponseFile(std::string_view bytes, NameColumns names,
                                      BlankLines blanks) {
  StepResponseRead read;
  const auto lines = textio::SplitLines(bytes);
  if (lines.size() < 4) return read;
  auto& data = read.Data;
  data.Name = Unquoted(lines[0]);
  data.Date = Unquoted(lines[1]);
  data.Time = Unquoted(lines[2]);
  const auto items = Items(lines[3]);
  if (items.empty()) return read;
  const auto horizon = textio::LeadingNumber(items[0]);
  if (!horizon || !(std::nearbyint(*horizon) >= 0.0)) return read;
  if (std::nearbyint(*horizon) > kBeyondHorizonRange - 1) {
    // No model of such a file can be read, but its horizon is told: far beyond any limit.
    data.Horizon = kBeyondHorizonRange;
    return read;
  }
  data.Horizon = static_cast<int>(std::nearbyint(*horizon));
  if (items.size() > 1) {
    if (const auto aux = textio::ParseInteger(items[1])) data.HorizonAux = *aux;
  }
  if (items.size() > 2) data.TimeUnit = textio::ParseInteger(items[2]);

  std::size_t next = 4;
  while (true) {
    if (blanks == BlankLines::Skip) {
      while (next < lines.size() && IsBlank(lines[next])) ++next;
    }
    if (next >= lines.size() || IsBlank(lines[next])) break;
    StepResponseModel model;
    model.CvName = NameFrom(lines[next++], names);
    if (next >= lines.size() || IsBlank(lines[next])) {
      // A CV-name line without its input: the model cannot be read.
      return read;
    }
    model.InputName = NameFrom(lines[next++], names);
    if (!ReadOrdinates(lines, next, data.Horizon, model.Ordinates, read.Refusal)) return read;
    data.Models.push_back(std::move(model));
  }
  read.Complete = true;
  return read;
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
      line.clear();
      onLine = 0;
    }
  }
  if (onLine > 0) lines.push_back(line + " ");
}

std::string StepResponseFileText(const StepResponseFileData& data, OrdinateBlanks blanks) {
  std::vector<std::string> lines;
  std::string name = data.Name.substr(0, ControllerNameWidth);
  name.resize(ControllerNameWidth, ' ');
  lines.push_back("\"" + name + "\"");
  lines.push_back("\"" + data.Date + "\"");
  lines.push_back("\"" + data.Time + "\"");
  lines.push_back(std::to_string(data.Horizon) + "," + std::to_string(data.HorizonAux) + "," +
                  std::to_string(data.TimeUnit.value_or(DefaultDataInterval)));
  for (const auto& model : data.Models) AppendStepResponseModel(lines, model, blanks);
  return textio::JoinLines(lines);
}

}  // namespace torve::common
