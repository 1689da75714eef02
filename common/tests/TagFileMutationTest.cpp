// Mutants of the shipped template controller's files read as a tag file, every question answered
// yes: whatever the reader returns, a table it calls read holds every tag line its counts
// announce, has its counts within the limits that every table is sized for and each tag of a
// single role, holds exactly what the mutant's lines hold, and writing it back stays inside those
// tables and reads back the same; a file it refuses is named with its line (the sanitizer build
// runs this too).

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "TagFileMutants.h"
#include "TagFileOracle.h"
#include "torve/common/Messages.h"
#include "torve/common/TagFile.h"

namespace torve::common::testing {
namespace {

constexpr int kMutants = 4000;

// Accepts every question and counts the upgrade questions.
class AnswerEverything : public AnsweringDialogs {
 public:
  AnswerEverything() : AnsweringDialogs(true) {}
  ui::Answer ShowMessage(const ui::Message& message) override {
    if (message.text == TagUpgradeText) ++upgradeQuestions;
    return AnsweringDialogs::ShowMessage(message);
  }

  int upgradeQuestions = 0;
};

std::vector<std::string> ShippedTagLines() {
  return ShippedLines(TORVE_SHIPPED_DIR, 1);
}

// Whether `text` names a line of the file: "Line " and its number.
bool NamesALine(const std::string& text) {
  static const std::regex line("Line [0-9]+");
  return std::regex_search(text, line);
}

// The items of a table read: counts, tags, name lists and the MvAsDv rows of its CVs.
void ExpectSameItems(const TagTable& read, const TagTable& back, const std::string& shown) {
  ASSERT_EQ((RoleCounts{back.NumMV, back.NumDV, back.NumCV}),
            (RoleCounts{read.NumMV, read.NumDV, read.NumCV}))
      << shown;
  ASSERT_EQ(back.NumTags, read.NumTags) << shown;
  for (int i = 1; i <= read.NumTags; ++i) ASSERT_EQ(back.Tags[i], read.Tags[i]) << i << shown;
  ASSERT_EQ(back.InputNames, read.InputNames) << shown;
  ASSERT_EQ(back.OutputNames, read.OutputNames) << shown;
  for (int i = 1; i <= read.NumCV; ++i) ASSERT_EQ(back.MvAsDv[i], read.MvAsDv[i]) << i << shown;
}

// Writes kMutants mutants of the shipped tag file, drawn from `seed`, one after the other as
// SHELL.tv1 in `folder`, and hands each to `check` with its lines as it is to be shown; stops at
// the first fatal failure.
template <class Check>
void ForEachMutant(std::uint32_t seed, const fs::testing::TempFolder& folder, Check&& check) {
  const std::vector<std::string> shipped = ShippedTagLines();
  ASSERT_GT(shipped.size(), 10u);
  TagFileMutator mutator(seed, TORVE_SHIPPED_DIR);
  for (int n = 0; n < kMutants && !::testing::Test::HasFatalFailure(); ++n) {
    const std::string bytes = mutator.Mutant(shipped);
    folder.Put("SHELL.tv1", bytes);
    check(textio::SplitLines(bytes), "\nmutant " + std::to_string(n) + ":\n" + bytes);
  }
}

TEST(TagFileMutation, NoReadTableHasACountOutsideItsLimits) {
  fs::testing::TempFolder folder;
  ui::VirtualClock clock(FixedTime());
  int read = 0, refused = 0, upgrades = 0;
  ForEachMutant(20261213, folder, [&](const std::vector<std::string>&, const std::string& shown) {
    AnswerEverything dialogs;
    const ControllerFiles files{folder.path(), "SHELL", dialogs, clock};
    TagTable table;
    FileStamp stamp;
    const ReadResult result = ReadTagFile(files, table, stamp);
    upgrades += dialogs.upgradeQuestions;
    if (result != ReadResult::Read) {
      ++refused;
      return;
    }
    ++read;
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
  });
  // The mutations reach every outcome: tables read, files refused and upgrades asked for (most
  // mutants of a tag line's length also garble its roles and are refused before the question).
  EXPECT_GT(read, kMutants / 10);
  EXPECT_GT(refused, kMutants / 10);
  EXPECT_GT(upgrades, kMutants / 200);
}

// Whatever a mutant holds, the reader takes it for what it is or refuses it: a table it takes
// holds exactly the items of the mutant's lines, every line of them, and is written back and read
// again to the same items, nothing changed without a word; a file it
// refuses by its checks shows one message that names the line. Two reports keep their fixed
// wording, which names no line: the controller-name mismatch, and the report of a scale field that
// does not convert, after which the upgrade leaves the file unwritten.
TEST(TagFileMutation, ATakenFileReadsBackTheSameAndARefusedOneNamesItsLine) {
  fs::testing::TempFolder folder;
  ui::VirtualClock clock(FixedTime());
  int rewritten = 0, namingRefusals = 0, takenOtherwise = 0;
  std::string firstOtherwise;
  ForEachMutant(
      20261215, folder, [&](const std::vector<std::string>& lines, const std::string& shown) {
        AnswerEverything dialogs;
        TagTable table;
        FileStamp stamp;
        const ReadResult result =
            ReadTagFile(ControllerFiles{folder.path(), "SHELL", dialogs, clock}, table, stamp);
        if (result == ReadResult::NameMismatch) return;
        if (result != ReadResult::Read) {
          ASSERT_EQ(result, ReadResult::Failed) << shown;
          ASSERT_FALSE(dialogs.shown.empty()) << shown;
          const ui::Message& last = dialogs.shown.back();
          ASSERT_EQ(last.icon, ui::Icon::Exclamation) << last.text << shown;
          ASSERT_TRUE(NamesALine(last.text)) << last.text << shown;
          ++namingRefusals;
          return;
        }
        if (const auto difference =
                DifferenceFromTheFile(lines, table, dialogs.upgradeQuestions > 0)) {
          if (++takenOtherwise == 1) firstOtherwise = *difference + shown;
          return;
        }
        AnswerEverything again;
        const ControllerFiles files{folder.path(), "SHELL", again, clock};
        if (WriteTagFile(files, table, stamp) != TagFileWritten) return;  // no MV or no CV
        TagTable back;
        ASSERT_EQ(ReadTagFile(files, back, stamp), ReadResult::Read) << shown;
        ASSERT_TRUE(again.shown.empty()) << again.shown.front().text << shown;
        ExpectSameItems(table, back, shown);
        if (!::testing::Test::HasFatalFailure()) ++rewritten;
      });
  EXPECT_EQ(takenOtherwise, 0) << "taken otherwise than the file holds, the first: "
                               << firstOtherwise;
  EXPECT_GT(rewritten, kMutants / 10);
  EXPECT_GT(namingRefusals, kMutants / 10);
}

}  // namespace
}  // namespace torve::common::testing
