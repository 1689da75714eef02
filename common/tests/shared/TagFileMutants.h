#pragma once
// Mutants of a tag file for the properties that every reader of the tag file must keep: lines
// changed, repeated, lost, swapped, cut short or taken from other controller files, and other
// counts on line 4.

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "torve/textio/Lines.h"
#include "torve/ui/Dialogs.h"

namespace torve::common::testing {

// The lines of the shipped template controller's file SHELL.T<n>V in `shippedDir`.
inline std::vector<std::string> ShippedLines(const std::filesystem::path& shippedDir, int n) {
  const auto lines = textio::ReadFileLines(shippedDir / ("SHELL.T" + std::to_string(n) + "V"));
  return lines.value_or(std::vector<std::string>{});
}

// Keeps every message it is shown and accepts each (OK, or Yes where it asks Yes or No), or
// declines each (Cancel, or No; a message with OK alone is answered OK).
class AnsweringDialogs : public ui::Dialogs {
 public:
  explicit AnsweringDialogs(bool accept) : accept_(accept) {}
  ui::Answer ShowMessage(const ui::Message& message) override {
    shown.push_back(message);
    const bool yesNo =
        message.buttons == ui::Buttons::YesNo || message.buttons == ui::Buttons::YesNoCancel;
    if (message.buttons == ui::Buttons::OK || accept_)
      return yesNo ? ui::Answer::Yes : ui::Answer::OK;
    return yesNo ? ui::Answer::No : ui::Answer::Cancel;
  }
  std::optional<std::string> AskText(const std::string&, const std::string&,
                                     const std::string&) override {
    return std::nullopt;
  }
  bool ShowPrinterSetup() override { return accept_; }

  std::vector<ui::Message> shown;

 private:
  bool accept_;
};

class TagFileMutator {
 public:
  // Draws from `seed`; lines inserted from elsewhere come from the four shipped files.
  TagFileMutator(std::uint32_t seed, const std::filesystem::path& shippedDir) : random_(seed) {
    for (int n = 1; n <= 4; ++n) {
      for (auto& line : ShippedLines(shippedDir, n)) pool_.push_back(std::move(line));
    }
  }

  // 1 to 4 mutations of `lines`, joined with CR LF; one in ten is cut anywhere.
  std::string Mutant(std::vector<std::string> lines) {
    const int count = Pick(1, 4);
    for (int m = 0; m < count; ++m) Mutate(lines);
    std::string bytes = textio::JoinLines(lines);
    if (Pick(0, 9) == 0) bytes.resize(Index(bytes.size() + 1));
    return bytes;
  }

 private:
  // Counts a damaged line 4 may hold: at and beyond the limits, negative, signed zero, below the
  // smallest number, halves that round, text.
  static constexpr const char* kCounts[] = {"-1", "0",  "-0", "1e-400", "1",  "1.5", "2",  "2.5",
                                            "5",  "9",  "10", "11",     "29", "30",  "31", "39",
                                            "40", "41", "79", "80",     "81", "x"};
  // Transform words outside the list ('NONE', 'LOG ', 'SQRT'), in columns 96-99.
  static constexpr const char* kOtherWords[] = {"LN  ", "none", "EXP ", "LOG1", "    ", "NON "};
  // Scale fields that stand outside what the 8-character field writes back: beyond its range, or
  // with more than 3 decimals.
  static constexpr const char* kOtherScales[] = {"10000.00", "-1000.00", "0.123456", "1.0E+005",
                                                 "-999.999", "9999.999", "0001.500", "1e-45   "};
  // Bytes a mutation writes into a line: the flag mark, separators, quotes, line ends, digits.
  static constexpr char kBytes[] = {'X', ' ', '\'', ',', '"', '\r', '\n',
                                    '0', '1', '9',  '-', '.', 'E',  '\0'};

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::size_t Index(std::size_t size) {
    return static_cast<std::size_t>(Pick(0, static_cast<int>(size) - 1));
  }
  const char* AnyCount() { return kCounts[Index(std::size(kCounts))]; }

  void Mutate(std::vector<std::string>& lines) {
    if (lines.empty()) lines.emplace_back();
    std::string& line = lines[Index(lines.size())];
    switch (Pick(0, 11)) {
      case 0:  // a byte changed
        if (!line.empty()) line[Index(line.size())] = kBytes[Index(sizeof kBytes)];
        break;
      case 1:  // a flag column set or cleared (columns 50, 54, .. 74)
        if (line.size() >= 74) {
          char& flag = line[static_cast<std::size_t>(49 + 4 * Pick(0, 6))];
          flag = flag == 'X' ? ' ' : 'X';
        }
        break;
      case 2: {  // a line repeated, up to the size of the largest controller
        const std::string repeated = line;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(Index(lines.size())),
                     static_cast<std::size_t>(Pick(1, 40)), repeated);
        break;
      }
      case 3:  // a line lost
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(Index(lines.size())));
        break;
      case 4:  // other counts on line 4
        if (lines.size() > 3) {
          lines[3] = std::string(AnyCount()) + "," + AnyCount() + "," + AnyCount() + ",15,10";
        }
        break;
      case 5:  // a line of another shipped file
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(Index(lines.size())),
                     pool_[Index(pool_.size())]);
        break;
      case 6:  // a line cut short, as the previous layout's tag lines are
        line.resize(std::min(line.size(), static_cast<std::size_t>(Pick(0, 101))));
        break;
      case 7:  // two lines swapped
        std::swap(line, lines[Index(lines.size())]);
        break;
      case 8:  // a byte added at the end of a line
        line += kBytes[Index(sizeof kBytes)];
        break;
      case 9:  // a transform word outside the list
        if (line.size() >= 100 && line[94] == '\'') {
          line.replace(95, 4, kOtherWords[Index(std::size(kOtherWords))]);
        }
        break;
      case 10:  // a scale field out of its range or of more decimals (columns 77-84 or 86-93)
        if (line.size() >= 93) {
          line.replace(Pick(0, 1) == 0 ? 76 : 85, 8, kOtherScales[Index(std::size(kOtherScales))]);
        }
        break;
      default:  // the tag lines of the previous layout: each ends after its seventh flag
        for (std::size_t n = 4; n < lines.size(); ++n) {
          if (lines[n].size() > 76 && lines[n][75] == ',') lines[n].resize(76);
        }
        break;
    }
  }

  std::mt19937 random_;
  std::vector<std::string> pool_;
};

}  // namespace torve::common::testing
