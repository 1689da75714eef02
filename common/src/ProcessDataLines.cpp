#include "torve/common/ProcessDataLines.h"

#include <algorithm>

#include "LineItemsCheck.h"
#include "torve/common/HeaderName.h"
#include "torve/common/LineItems.h"
#include "torve/common/Text.h"
#include "torve/textio/ColumnLine.h"

namespace torve::common {
namespace {

constexpr int ProcessHeaderLines = 3;
constexpr std::size_t RunLineItems = 5;
constexpr std::size_t ValuesItems = 4;
// A name line: the name between apostrophes in columns 1-18, then each state word as a comma and
// the word between apostrophes.
constexpr std::size_t NameFieldWidth = TagNameWidth + 2;
constexpr std::size_t StateFieldWidth = StateWordWidth + 3;

const std::vector<std::string> Qualities{"GOOD", "BAD "};
const std::vector<std::string> CvSwitches{"ON  ", "OFF ", "CALC"};
const std::vector<std::string> Switches{"ON  ", "OFF "};
const std::vector<std::string> Modes{"MAN ", "DCS ", "COMP"};

// A word's list, as a refusal names it, and the word a blank one is taken for: one that never puts
// a variable under control (bad, off, manual).
struct WordField {
  const std::vector<std::string>* words;
  const char* list;
  const char* blankReadsAs;
};
const WordField QualityField{&Qualities, "'GOOD' Or 'BAD '", "BAD "};
const WordField CvSwitchField{&CvSwitches, "'ON  ', 'OFF ' Or 'CALC'", "OFF "};
const WordField SwitchField{&Switches, "'ON  ' Or 'OFF '", "OFF "};
const WordField ModeField{&Modes, "'MAN ', 'DCS ' Or 'COMP'", "MAN "};

std::vector<WordField> WordFieldsOf(Role role) {
  switch (role) {
    case Role::CV:
      return {QualityField, CvSwitchField};
    case Role::MV:
      return {QualityField, SwitchField, ModeField};
    case Role::DV:
      break;
  }
  return {QualityField, SwitchField};
}

// The 16-character name of a line that opens with it between apostrophes; nothing otherwise.
std::optional<std::string> NameOf(const std::string& line) {
  if (line.size() < NameFieldWidth || line[0] != '\'' || line[NameFieldWidth - 1] != '\'') {
    return std::nullopt;
  }
  return line.substr(1, TagNameWidth);
}

class ProcessDataReading : LineCursor {
 public:
  ProcessDataReading(const std::filesystem::path& path, const std::vector<std::string>& lines,
                     const TagTable& tags, BlockOrder order)
      : LineCursor(path, lines), tags_(tags), order_(order) {}

  std::optional<LineRefusal> Read(ProcessDataFileItems& out) {
    out.empty = held_ == 0;
    if (out.empty) return std::nullopt;
    std::string* header[] = {&out.name, &out.date, &out.time};
    for (int n = 0; n < ProcessHeaderLines; ++n) {
      if (AtEnd()) return EndsBefore("The Header Line");
      LineItemsCheck check = Check("The Header Line");
      if (check.Holds(1)) *header[n] = check.Text(1);
      if (check.Refusal()) return check.Refusal();
      ++at_;
    }
    if (AtEnd()) return EndsBefore("The Run Line");
    LineItemsCheck run = Check("The Run Line");
    if (run.Holds(RunLineItems)) {
      for (std::size_t k = 1; k <= RunLineItems; ++k) {
        if (const auto value = run.Whole(k, -32768, 32767, "From -32768 To 32767")) {
          out.runLine[k - 1] = *value;
        }
      }
    }
    if (run.Refusal()) return run.Refusal();
    ++at_;
    return order_ == BlockOrder::InTableOrder ? InTableOrder(out) : ByName(out);
  }

 private:
  static std::string Variable(const Block& block) {
    return RoleText(block.role) + TrimRight(block.name);
  }

  std::optional<LineRefusal> InTableOrder(ProcessDataFileItems& out) {
    for (const Block& block : BlocksOf(tags_)) {
      const std::string what = "The Name Line Of " + Variable(block);
      if (AtEnd()) return EndsBefore(what);
      if (NameOf(TrimRight(lines_[at_])) != block.name) return Refused(0, "Is Not " + what);
      if (auto refusal = ReadRecord(block, out)) return refusal;
    }
    if (!AtEnd()) return Refused(0, "Stands After The Last Variable's Values Line");
    return std::nullopt;
  }

  // Records found by name; a record of a name the table does not hold is passed over with its
  // values line.
  std::optional<LineRefusal> ByName(ProcessDataFileItems& out) {
    const std::vector<Block> blocks = BlocksOf(tags_);
    while (!AtEnd()) {
      const auto name = NameOf(TrimRight(lines_[at_]));
      if (!name) return Refused(0, "Is No Name Line Of A Variable");
      const Block* found = nullptr;
      for (const Block& block : blocks) {
        if (block.name == *name) found = &block;
        if (found) break;
      }
      if (found) {
        if (auto refusal = ReadRecord(*found, out)) return refusal;
        continue;
      }
      ++at_;
      if (!AtEnd() && !NameOf(TrimRight(lines_[at_]))) ++at_;
    }
    return std::nullopt;
  }

  // The state words of the name line at the present line, as its columns hold them, a blank word as
  // its field's default.
  std::optional<LineRefusal> ReadWords(const Block& block, std::vector<std::string>& words) const {
    const std::string line = TrimRight(lines_[at_]);
    const std::string what = "The Name Line Of " + Variable(block);
    const std::vector<WordField> fields = WordFieldsOf(block.role);
    for (std::size_t w = 0; w < fields.size(); ++w) {
      const std::size_t at = NameFieldWidth + w * StateFieldWidth;
      const std::size_t item = w + 2;
      if (line.size() <= at) {
        return Refused(0, what + " Ends Before Its State Word " + std::to_string(item));
      }
      const std::string field = line.substr(at, StateFieldWidth);
      if (field.size() < StateFieldWidth || field[0] != ',' || field[1] != '\'' ||
          field.back() != '\'') {
        return ItemRefusal(path_, at_ + 1, item, what, field,
                           "Is Not A State Word Of 4 Characters Between Apostrophes");
      }
      const std::string word = field.substr(2, StateWordWidth);
      const auto& listed = *fields[w].words;
      if (word != BlankStateWord && std::find(listed.begin(), listed.end(), word) == listed.end()) {
        return ItemRefusal(path_, at_ + 1, item, what, word,
                           std::string("Is Not ") + fields[w].list + " Or Blank");
      }
      words.push_back(word == BlankStateWord ? fields[w].blankReadsAs : word);
    }
    if (line.size() > NameFieldWidth + fields.size() * StateFieldWidth) {
      return Refused(
          0, what + " Holds More Than Its " + std::to_string(fields.size()) + " State Words");
    }
    return std::nullopt;
  }

  std::optional<LineRefusal> ReadRecord(const Block& block, ProcessDataFileItems& out) {
    std::vector<std::string> words;
    if (auto refusal = ReadWords(block, words)) return refusal;
    ++at_;
    const std::string what = "The Values Line Of " + Variable(block);
    if (AtEnd()) return EndsBefore(what);
    LineItemsCheck values = Check(what);
    if (values.Holds(ValuesItems)) {
      switch (block.role) {
        case Role::CV: {
          const auto value = values.Number(1);
          const auto second = values.WideNumber(2);
          const auto third = values.WideNumber(3);
          const auto fourth = values.Number(4);
          if (!values.Refusal()) {
            out.Cv[block.index] =
                CvProcessRecord{words[0], words[1], *value, *second, *third, *fourth};
          }
          break;
        }
        case Role::MV: {
          const auto setpoint = values.Number(1);
          const auto antiWindup = values.Whole(2, -1, 1, "-1, 0 Or 1");
          const auto third = values.Whole(3, -32768, 32767, "From -32768 To 32767");
          const auto previous = values.Number(4);
          if (!values.Refusal()) {
            out.Mv[block.index] = MvProcessRecord{words[0],    words[1], words[2], *setpoint,
                                                  *antiWindup, *third,   *previous};
          }
          break;
        }
        case Role::DV: {
          DvProcessRecord record{words[0], words[1], {}};
          for (std::size_t k = 1; k <= ValuesItems; ++k) {
            if (const auto value = values.Number(k)) record.values[k - 1] = *value;
          }
          if (!values.Refusal()) out.Dv[block.index] = record;
          break;
        }
      }
    }
    if (values.Refusal()) return values.Refusal();
    ++at_;
    return std::nullopt;
  }

  const TagTable& tags_;
  BlockOrder order_;
};

}  // namespace

std::string ProcessDataNameLine(const std::string& name,
                                std::initializer_list<std::string> states) {
  std::string line = textio::ApostropheText(name, TagNameWidth);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  for (const std::string& state : states)
    line += "," + textio::ApostropheText(state, StateWordWidth);
#pragma GCC diagnostic pop
  return line;
}

std::string ProcessDataFileControllerName(const std::vector<std::string>& lines) {
  return HeaderControllerName(lines);
}

std::variant<ProcessDataFileItems, LineRefusal> ReadProcessDataLines(
    const std::filesystem::path& path, const std::vector<std::string>& lines, const TagTable& tags,
    BlockOrder order) {
  ProcessDataFileItems items;
  if (auto refusal = ProcessDataReading(path, lines, tags, order).Read(items)) {
    return *std::move(refusal);
  }
  return items;
}

}  // namespace torve::common
