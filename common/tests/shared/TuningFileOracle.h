#pragma once
// The oracle and the mutants of the tuning-file properties: a tuning file in the current layout is
// changed line by line after its header, and what a reader took is compared with the mutant's own
// lines, item by item as the computation library reads them, never with the reader's rewrite.

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "LibraryItems.h"
#include "torve/common/TagTable.h"
#include "torve/common/Text.h"
#include "torve/common/TuningData.h"
#include "torve/textio/NumberText.h"

namespace torve::common::testing {

// Whether the items are exactly the numbers `values`.
inline bool HoldsNumbers(const std::vector<std::string>& items, const std::vector<float>& values) {
  if (items.size() != values.size()) return false;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (textio::ParseFloat(items[k]) != values[k]) return false;
  }
  return true;
}

// The first value of `taken` outside its field's range or word list, for the variables of `tags`;
// nothing when every value is one its field takes. What a reader took must pass this whatever the
// file held: a taken file is compared with its own items below, which a value out of its range
// would match.
inline std::optional<std::string> OutsideItsField(const TuningData& taken, const TagTable& tags) {
  const auto isWord = [](const std::string& word) { return word == "YES " || word == "NO  "; };
  for (int p = 1; p <= TrajectoryPoints; ++p) {
    if (taken.TrajectoryTime[p] < -32768 || taken.TrajectoryTime[p] > 32767) {
      return "trajectory time " + std::to_string(p) + " taken beyond its field";
    }
  }
  for (int i = 1; i <= tags.NumCV; ++i) {
    const CvTuning& cv = taken.Cv[i];
    if (!isWord(cv.CvCritical) || (cv.CvResetFlag != 0 && cv.CvResetFlag != 1)) {
      return "CV " + std::to_string(i) + " taken with a word or flag outside its field";
    }
  }
  for (int j = 1; j <= tags.NumMV; ++j) {
    const MvTuning& mv = taken.Mv[j];
    if (!isWord(mv.MvCritical) || !isWord(mv.MvRestPoint) ||
        (mv.MvAction != 1 && mv.MvAction != -1)) {
      return "MV " + std::to_string(j) + " taken with a word or action outside its field";
    }
  }
  for (int k = 1; k <= tags.NumDV; ++k) {
    if (!isWord(taken.Dv[k].DvCritical))
      return "DV " + std::to_string(k) + " taken with a bad word";
  }
  if ((taken.SolutionPass != 0 && taken.SolutionPass != 1) ||
      (taken.MoveSuppressionType != 1 && taken.MoveSuppressionType != -1)) {
    return "an option taken outside its field";
  }
  return std::nullopt;
}

// Where `taken` differs from the current-layout tuning file of `lines` for the variables of
// `tags`; nothing when it holds exactly what the file holds (variables and points the file lacks
// are not compared). `takesTimes`: the reader takes the trajectory times from the file.
inline std::optional<std::string> TuningDifference(std::vector<std::string> lines,
                                                   const TagTable& tags, const TuningData& taken,
                                                   bool takesTimes) {
  if (auto outside = OutsideItsField(taken, tags)) return outside;
  while (!lines.empty() && TrimRight(lines.back()).empty()) lines.pop_back();
  const auto at = [](std::size_t n) { return "line " + std::to_string(n + 1); };
  std::size_t n = 4;
  for (int p = 1; p <= TrajectoryPoints && n < lines.size(); ++p, ++n) {
    const auto items = LibraryItemsOf(lines[n]);
    if (items.size() != 2 || textio::ParseFloat(items[1]) != taken.TrajectoryPenalty[p] ||
        (takesTimes &&
         textio::ParseFloat(items[0]) != static_cast<float>(taken.TrajectoryTime[p]))) {
      return at(n) + " holds point " + std::to_string(p) + " otherwise than taken";
    }
  }
  for (; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (TrimRight(line).empty()) continue;
    const auto items = LibraryItemsOf(line);
    if (line.empty() || line[0] != '\'' || items.empty()) return at(n) + " is no name line";
    const std::string name = PadName(items[0]);
    const auto values = [&]() {
      return n + 1 < lines.size() ? LibraryItemsOf(lines[n + 1]) : std::vector<std::string>{};
    };
    const bool last = n + 1 >= lines.size();
    if (const int i = FindName(tags.OutputNames, 0, tags.NumCV, name)) {
      const CvTuning& cv = taken.Cv[i];
      if (items.size() != 3 || TrimRight(items[1]) != TrimRight(cv.CvCritical) ||
          textio::ParseFloat(items[2]) != static_cast<float>(cv.CvResetFlag)) {
        return at(n) + " names CV " + TrimRight(name) + " otherwise than taken";
      }
      if (!last && !HoldsNumbers(values(), {cv.CvValidHigh, cv.CvValidLow, cv.CvTargetHighHigh,
                                            cv.CvTargetLowLow, cv.CvTargetHigh, cv.CvTargetLow,
                                            cv.CvPenaltyHighHigh, cv.CvPenaltyLowLow,
                                            cv.CvPenaltyHigh, cv.CvPenaltyLow, cv.CvPenaltyRamp,
                                            cv.CvMaxDevHigh, cv.CvMaxDevLow})) {
        return at(n + 1) + " holds CV " + TrimRight(name) + " otherwise than taken";
      }
      ++n;
    } else if (const int j = FindName(tags.InputNames, 0, tags.NumMV, name)) {
      const MvTuning& mv = taken.Mv[j];
      if (items.size() != 3 || TrimRight(items[1]) != TrimRight(mv.MvCritical) ||
          TrimRight(items[2]) != TrimRight(mv.MvRestPoint)) {
        return at(n) + " names MV " + TrimRight(name) + " otherwise than taken";
      }
      if (!last &&
          !HoldsNumbers(values(), {mv.MvValidHigh, mv.MvValidLow, mv.MvLimitHigh, mv.MvLimitLow,
                                   mv.MvMoveSize, mv.MvMovePenalty, mv.MvMoveCost, mv.MvRestValue,
                                   static_cast<float>(mv.MvAction)})) {
        return at(n + 1) + " holds MV " + TrimRight(name) + " otherwise than taken";
      }
      ++n;
    } else if (const int k = FindName(tags.InputNames, tags.NumMV, tags.NumDV, name)) {
      const DvTuning& dv = taken.Dv[k];
      if (items.size() != 2 || TrimRight(items[1]) != TrimRight(dv.DvCritical)) {
        return at(n) + " names DV " + TrimRight(name) + " otherwise than taken";
      }
      if (!last && !HoldsNumbers(values(), {dv.DvValidHigh, dv.DvValidLow})) {
        return at(n + 1) + " holds DV " + TrimRight(name) + " otherwise than taken";
      }
      ++n;
    } else if (name == "SOLUTION PASS = " || name == "MOVE SUP TYPE = ") {
      const int option = name[0] == 'S' ? taken.SolutionPass : taken.MoveSuppressionType;
      if (items.size() != 2 || textio::ParseFloat(items[1]) != static_cast<float>(option)) {
        return at(n) + " holds " + TrimRight(name) + " otherwise than taken";
      }
    } else if (!last && !lines[n + 1].empty() && lines[n + 1][0] != '\'') {
      ++n;  // a variable the table does not hold, with its values line
    }
  }
  return std::nullopt;
}

// Mutants of a tuning file: 1 to 3 changes after its header (line 4 on), joined with CR LF.
class TuningFileMutator {
 public:
  explicit TuningFileMutator(std::uint32_t seed) : random_(seed) {}

  std::string Mutant(std::vector<std::string> lines) {
    const int count = Pick(1, 3);
    for (int m = 0; m < count; ++m) Mutate(lines);
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
  }

 private:
  // Items a change writes: options beyond their range, halves, the other state word, numbers.
  static constexpr const char* kItems[] = {"99",    "32",  "65",     "0",      "1",
                                           "-1",    "3.5", "'NO  '", "'MAYB'", "7",
                                           "1E+07", "x",   "70000",  "1.0",    "'YES '"};

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::size_t After(std::size_t size) {
    return static_cast<std::size_t>(Pick(4, static_cast<int>(size) - 1));
  }
  const char* AnyItem() { return kItems[Pick(0, static_cast<int>(std::size(kItems)) - 1)]; }

  void Mutate(std::vector<std::string>& lines) {
    if (lines.size() < 6) return;
    const std::size_t at = After(lines.size());
    std::string& line = lines[at];
    switch (Pick(0, 8)) {
      case 0:  // an item more
        line += std::string(",") + AnyItem();
        break;
      case 1:  // the last item lost
        if (const auto comma = line.rfind(','); comma != std::string::npos) line.resize(comma);
        break;
      case 2:  // the last item replaced
        if (const auto comma = line.rfind(','); comma != std::string::npos) {
          line = line.substr(0, comma + 1) + AnyItem();
        }
        break;
      case 3:  // a line doubled
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::string(line));
        break;
      case 4:  // a line lost
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 5:  // two lines swapped
        std::swap(line, lines[After(lines.size())]);
        break;
      case 6:  // an empty line
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::string());
        break;
      case 7: {  // an item of the line replaced, the first too: a name, a word, a flag, a number
        std::vector<std::size_t> starts{0};  // where each item begins
        for (std::size_t c = 0; c < line.size(); ++c) {
          if (line[c] == ',') starts.push_back(c + 1);
        }
        const std::size_t k =
            static_cast<std::size_t>(Pick(0, static_cast<int>(starts.size()) - 1));
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] - 1 : line.size();
        line = line.substr(0, starts[k]) + AnyItem() + line.substr(end);
        break;
      }
      default:  // the file cut after a line
        lines.resize(at);
        break;
    }
  }

  std::mt19937 random_;
};

}  // namespace torve::common::testing
