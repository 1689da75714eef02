// Mutants of the shipped template controller's files read as a tag file, every question answered
// yes: whatever the reader returns, a table it calls read holds every tag line its counts
// announce, has its counts within the limits that every table is sized for and each tag of a
// single role, and writing it back stays inside those tables (the sanitizer build runs this too).

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "torve/common/Messages.h"
#include "torve/common/TagFile.h"
#include "torve/textio/Lines.h"

namespace torve::common::testing {
namespace {

constexpr int kMutants = 4000;

// Answers every message with OK, or Yes where it asks Yes or No, and counts the upgrade questions.
class AnswerEverything : public ui::Dialogs {
 public:
  ui::Answer ShowMessage(const ui::Message& message) override {
    if (message.text == TagUpgradeText) ++upgradeQuestions;
    return message.buttons == ui::Buttons::YesNo || message.buttons == ui::Buttons::YesNoCancel
               ? ui::Answer::Yes
               : ui::Answer::OK;
  }
  std::optional<std::string> AskText(const std::string&, const std::string&,
                                     const std::string&) override {
    return std::nullopt;
  }
  bool ShowPrinterSetup() override { return true; }

  int upgradeQuestions = 0;
};

std::vector<std::string> ShippedLines(int n) {
  const auto path =
      std::filesystem::path(TORVE_SHIPPED_DIR) / ("SHELL.T" + std::to_string(n) + "V");
  return textio::SplitLines(Bytes(path));
}

// Counts a damaged line 4 may hold: at and beyond the limits, negative, halves that round, text.
const char* const kCounts[] = {"-1", "0",  "1",  "1.5", "2",  "2.5", "5",  "9",  "10", "11",
                               "29", "30", "31", "39",  "40", "41",  "79", "80", "81", "x"};

// Bytes a mutation writes into a line: the flag mark, the separators, quotes, line ends, digits.
const char kBytes[] = {'X', ' ', '\'', ',', '"', '\r', '\n', '0', '1', '9', '-', '.', 'E', '\0'};

class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : random_(seed) {
    for (int n = 1; n <= 4; ++n) {
      for (auto& line : ShippedLines(n)) pool_.push_back(std::move(line));
    }
  }

  // 1 to 4 mutations of the shipped tag file's lines, joined with CR LF.
  std::string Mutant(std::vector<std::string> lines) {
    const int count = Pick(1, 4);
    for (int m = 0; m < count; ++m) Mutate(lines);
    std::string bytes = textio::JoinLines(lines);
    if (Pick(0, 9) == 0) bytes.resize(Index(bytes.size() + 1));  // the file cut anywhere
    return bytes;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::size_t Index(std::size_t size) {
    return static_cast<std::size_t>(Pick(0, static_cast<int>(size) - 1));
  }

  void Mutate(std::vector<std::string>& lines) {
    if (lines.empty()) lines.emplace_back();
    std::string& line = lines[Index(lines.size())];
    switch (Pick(0, 8)) {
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
          lines[3] = std::string(kCounts[Index(std::size(kCounts))]) + "," +
                     kCounts[Index(std::size(kCounts))] + "," + kCounts[Index(std::size(kCounts))] +
                     ",15,10";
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

TEST(TagFileMutation, NoReadTableHasACountOutsideItsLimits) {
  const std::vector<std::string> shipped = ShippedLines(1);
  ASSERT_GT(shipped.size(), 10u);
  Mutator mutator(20261213);
  fs::testing::TempFolder folder;
  ui::VirtualClock clock(FixedTime());
  int read = 0, refused = 0, upgrades = 0;
  for (int n = 0; n < kMutants; ++n) {
    const std::string bytes = mutator.Mutant(shipped);
    folder.Put("SHELL.tv1", bytes);
    AnswerEverything dialogs;
    const ControllerFiles files{folder.path(), "SHELL", dialogs, clock};
    TagTable table;
    FileStamp stamp;
    const ReadResult result = ReadTagFile(files, table, stamp);
    upgrades += dialogs.upgradeQuestions;
    if (result != ReadResult::Read) {
      ++refused;
      continue;
    }
    ++read;
    const std::string shown = "mutant " + std::to_string(n) + ":\n" + bytes;
    ASSERT_TRUE(table.NumMV >= 0 && table.NumMV <= MaxMV) << table.NumMV << " MVs, " << shown;
    ASSERT_TRUE(table.NumDV >= 0 && table.NumDV <= MaxDV) << table.NumDV << " DVs, " << shown;
    ASSERT_TRUE(table.NumCV >= 0 && table.NumCV <= MaxCV) << table.NumCV << " CVs, " << shown;
    ASSERT_EQ(table.NumTags, table.NumMV + table.NumDV + table.NumCV)
        << "a table read holds every tag line its counts announce, " << shown;
    for (int i = 1; i <= table.NumTags; ++i) {
      ASSERT_TRUE(HasSingleRole(table.Tags[i])) << "tag " << i << ", " << shown;
    }
    std::vector<std::string> body;
    AppendTagFileBody(body, table);
    ASSERT_EQ(body.size(), static_cast<std::size_t>(table.NumTags + table.NumCV + table.NumMV +
                                                    table.NumDV + table.NumCV))
        << shown;
  }
  // The mutations reach every outcome: tables read, files refused and upgrades asked for (most
  // mutants of a tag line's length also garble its roles and are refused before the question).
  EXPECT_GT(read, kMutants / 10);
  EXPECT_GT(refused, kMutants / 10);
  EXPECT_GT(upgrades, kMutants / 200);
}

}  // namespace
}  // namespace torve::common::testing
