#include "torve/common/ModelFileReading.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "LineItemsCheck.h"
#include "torve/common/ModelLines.h"
#include "torve/common/Text.h"

namespace torve::common {
namespace {

constexpr std::size_t ModelHeaderLines = 3;
constexpr std::size_t HorizonLine = 5;

bool IsBlankModelLine(const std::string& line) {
  return TrimRight(line).empty();
}

bool IsStepResponseDigit(char c) {
  return c >= '0' && c <= '3';
}

bool IsSource(char c) {
  return c == ' ' || c == 'Z' || IsStepResponseDigit(c);
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The first of names[1..count] that `name` equals once case is ignored, or nothing.
std::optional<std::string> SameButForCase(const NameList& names, int count,
                                          const std::string& name) {
  for (int k = 1; k <= count; ++k) {
    if (Upper(names[k]) == Upper(name)) return names[k];
  }
  return std::nullopt;
}

// The model file's lines read in order. The file ends where its lines end: a blank line there
// is a line of the file, and the pairs end at the first blank line.
class ModelReading : LineCursor {
 public:
  ModelReading(const std::filesystem::path& path, const std::vector<std::string>& lines)
      : LineCursor(path, lines) {}

  std::optional<LineRefusal> Head(ModelFileHead& head) {
    head.empty = held_ == 0;
    if (head.empty) return std::nullopt;
    std::string* header[] = {&head.name, &head.date, &head.time};
    for (at_ = 0; at_ < ModelHeaderLines; ++at_) {
      if (PastTheLines()) return EndsBefore("The Header Line");
      LineItemsCheck check = Check("The Header Line");
      if (check.Holds(1)) *header[at_] = check.Text(1);
      if (check.Refusal()) return check.Refusal();
    }
    if (auto refusal = CurrentModelFile(head)) return refusal;
    ++at_;
    return Horizon(head);
  }

  // The pairs after the head (Head has read it).
  std::optional<LineRefusal> Pairs(const TagTable& tags, std::vector<ModelPair>& pairs) {
    const int numCV = std::clamp(tags.NumCV, 0, MaxCV);
    const int numInputs = std::clamp(tags.NumInputs(), 0, MaxInputs);
    // The line of each pair taken, by CV and input: a pair is named once.
    std::vector<std::size_t> named((MaxCV + 1) * (MaxInputs + 1), 0);
    for (at_ = HorizonLine; !PastTheLines() && !IsBlankModelLine(lines_[at_]); ++at_) {
      const std::size_t number = at_ + 1;
      const std::string& names = lines_[at_];
      if (auto refusal = ModelNamesLineRefusal(path_, names, number)) return refusal;
      const std::string cv = Columns(names, 2, 17);
      const std::string input = Columns(names, 21, 36);
      const char source = Columns(names, 40, 40)[0];
      const int c = FindName(tags.OutputNames, 0, numCV, cv);
      const int j = FindName(tags.InputNames, 0, numInputs, input);
      const std::size_t pair = static_cast<std::size_t>(c * (MaxInputs + 1) + j);
      if (auto refusal = NamesRefusal(tags, cv, input, source, c, j)) return refusal;
      if (c != 0 && j != 0 && named[pair] != 0) {
        return Refused(0, "Names Again The Pair Of Line " + std::to_string(named[pair]));
      }
      const std::string what = "The Values Line Of The Pair Of Line " + std::to_string(number);
      ++at_;
      if (PastTheLines()) return EndsBefore(what);
      LineItemsCheck values = Check(what);
      ModelPair read{c, j, source};
      // The writer's form: three numbers separated by commas, which the readers by column and by
      // list both take as such.
      if (values.Holds(3) && std::count(lines_[at_].begin(), lines_[at_].end(), ',') != 2) {
        values.Refuse(0, what + " Is Not Three Numbers Separated By Two Commas");
      }
      if (!values.Refusal()) {
        float* items[] = {&read.gain, &read.tau, &read.delay};
        for (std::size_t k = 1; k <= 3; ++k) {
          if (const auto value = values.Number(k)) *items[k - 1] = *value;
        }
      }
      if (values.Refusal()) return values.Refusal();
      if (c == 0 || j == 0) continue;  // a pair of a variable the table does not hold
      named[pair] = number;
      pairs.push_back(read);
    }
    return std::nullopt;
  }

 private:
  // The refusal of item `item` of the names line at hand, which holds `text`.
  LineRefusal NamesItemRefusal(std::size_t item, const std::string& text,
                               const std::string& reason) const {
    return ItemRefusal(path_, at_ + 1, item, "The Model Names Line", text, reason);
  }

  // Whether the reading stands past the file's last line, blank lines counted.
  bool PastTheLines() const { return at_ >= lines_.size(); }

  // A source off its list, or a name the table holds only in other letters' case (found at 0),
  // on the names line at hand.
  std::optional<LineRefusal> NamesRefusal(const TagTable& tags, const std::string& cv,
                                          const std::string& input, char source, int c,
                                          int j) const {
    if (c == 0) {
      if (auto tag = SameButForCase(tags.OutputNames, std::clamp(tags.NumCV, 0, MaxCV), cv)) {
        return NamesItemRefusal(1, TrimRight(cv),
                                "Differs Only In Case From The Tag " + TrimRight(*tag));
      }
    }
    if (j == 0) {
      const int numInputs = std::clamp(tags.NumInputs(), 0, MaxInputs);
      if (auto tag = SameButForCase(tags.InputNames, numInputs, input)) {
        return NamesItemRefusal(2, TrimRight(input),
                                "Differs Only In Case From The Tag " + TrimRight(*tag));
      }
    }
    if (!IsSource(source)) {
      return NamesItemRefusal(3, std::string(1, source), "Is Not ' ', 'Z' Or '0' To '3'");
    }
    return std::nullopt;
  }

  // Line 4, at hand.
  std::optional<LineRefusal> CurrentModelFile(ModelFileHead& head) const {
    if (PastTheLines()) return EndsBefore("The Current Model File Line");
    const std::string line = TrimRight(lines_[at_]);
    const bool quoted = line.size() == 3 && line[0] == '\'' && line[2] == '\'';
    if (!quoted || (line[1] != ' ' && !IsStepResponseDigit(line[1]))) {
      return Refused(0, "Is Not The Current Model File Line: ' ' Or '0' To '3'");
    }
    head.currentModelFile = line[1];
    return std::nullopt;
  }

  // Line 5, at hand.
  std::optional<LineRefusal> Horizon(ModelFileHead& head) const {
    if (PastTheLines()) return EndsBefore("The Horizon Line");
    LineItemsCheck check = Check("The Horizon Line");
    if (check.HoldsBetween(2, 3)) {
      const auto horizon = check.Whole(1, 0, 32767, "From 0 To 32767");
      const auto aux = check.Whole(2, -32768, 32767, "From -32768 To 32767");
      const auto interval = check.Count() == 3
                                ? check.Whole(3, -32768, 32767, "From -32768 To 32767")
                                : std::optional<int>(0);
      if (horizon && aux && interval) {
        head.horizon = *horizon;
        head.horizonAux = *aux;
        head.dataInterval = *interval < 1 ? DefaultDataInterval : *interval;
      }
    }
    return check.Refusal();
  }
};

}  // namespace

std::variant<ModelFileHead, LineRefusal> ReadModelFileHead(const std::filesystem::path& path,
                                                           const std::vector<std::string>& lines) {
  ModelFileHead head;
  if (auto refusal = ModelReading(path, lines).Head(head)) return *std::move(refusal);
  return head;
}

std::variant<ModelFileItems, LineRefusal> ReadModelFileLines(const std::filesystem::path& path,
                                                             const std::vector<std::string>& lines,
                                                             const TagTable& tags) {
  ModelReading reading(path, lines);
  ModelFileItems items;
  if (auto refusal = reading.Head(items.head)) return *std::move(refusal);
  if (items.head.empty) return items;
  if (auto refusal = reading.Pairs(tags, items.pairs)) return *std::move(refusal);
  return items;
}

std::vector<StepResponseFileUse> StepResponseFilesInUse(const ModelFileItems& items) {
  std::vector<StepResponseFileUse> uses;
  for (const ModelPair& pair : items.pairs) {
    const char source = pair.source != ' ' ? pair.source : items.head.currentModelFile;
    if (source < '0' || source > '3') continue;
    const auto sameFile = [source](const StepResponseFileUse& use) { return use.digit == source; };
    const auto earlier = [](const StepResponseFileUse& a, const ModelPair& b) {
      return a.cv != b.cv ? a.cv < b.cv : a.input < b.input;
    };
    const auto found = std::find_if(uses.begin(), uses.end(), sameFile);
    if (found == uses.end()) {
      uses.push_back({source, pair.cv, pair.input});
    } else if (!earlier(*found, pair)) {
      *found = {source, pair.cv, pair.input};
    }
  }
  std::sort(uses.begin(), uses.end(), [](const auto& a, const auto& b) {
    return a.cv != b.cv ? a.cv < b.cv : a.input < b.input;
  });
  return uses;
}

}  // namespace torve::common
