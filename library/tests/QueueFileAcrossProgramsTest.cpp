// Over mutants of a sound online queue file, the workbench and the online program read alike: a
// file one refuses the other refuses at the same line (the workbench saying so before it sets the
// file aside, the online program in its notes, keeping its queue), and a file one takes the other
// takes to the same header, current controller and entries. No reading takes a queue as empty
// that holds entries.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "OnlineReading.h"
#include "TagFileMutants.h"
#include "torve/common/Messages.h"
#include "torve/common/OnlineQueue.h"
#include "torve/online/Messages.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/ServiceNotes.h"

namespace torve::library {
namespace {

using testing::OnlineReading;

constexpr int kQueueMutants = 2000;

// The sound queue: the header, the current controller, an entry of three numbers whose period
// comes from its model file, and entries of four.
const std::vector<std::string> kSoundQueue{"7", "\"ALPHA   \"", "\"ALPHA   \",0,20,1,60",
                                           "\"BETA    \",1,0,0", "\"GAMMA   \",-1,0,1,30"};

class QueueFileMutator {
 public:
  explicit QueueFileMutator(std::uint32_t seed) : random_(seed) {}

  std::vector<std::string> Mutant(std::vector<std::string> lines) {
    const int edits = Pick(1, 2);
    for (int n = 0; n < edits && !lines.empty(); ++n) Edit(lines);
    return lines;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  void Edit(std::vector<std::string>& lines) {
    static const char* const items[] = {"\"A\"",
                                        "a",
                                        "\"ABCDEFGHI\"",
                                        "\"        \"",
                                        "\"..\"",
                                        "1x",
                                        "70000",
                                        "-1",
                                        "2",
                                        "0",
                                        "1",
                                        "60",
                                        "\"\"",
                                        "x",
                                        "1.5",
                                        "\"7\"",
                                        "-5",
                                        ""};
    const auto at = static_cast<std::size_t>(Pick(0, static_cast<int>(lines.size()) - 1));
    std::string& line = lines[at];
    switch (Pick(0, 6)) {
      case 0:
      case 1: {  // an item replaced
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos;
             from = comma + 1) {
          parts.push_back(line.substr(from, comma - from));
        }
        parts.push_back(line.substr(from));
        parts[static_cast<std::size_t>(Pick(0, static_cast<int>(parts.size()) - 1))] =
            items[Pick(0, static_cast<int>(std::size(items)) - 1)];
        line.clear();
        for (std::size_t k = 0; k < parts.size(); ++k) line += (k ? "," : "") + parts[k];
        break;
      }
      case 2:  // an item more
        line += std::string(",") + items[Pick(0, static_cast<int>(std::size(items)) - 1)];
        break;
      case 3:  // a blank line
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Pick(0, 1) ? "" : "  ");
        break;
      case 4:  // a line lost
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 5:  // a line doubled
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::string(line));
        break;
      case 6:  // a line cut
        line.resize(static_cast<std::size_t>(Pick(0, static_cast<int>(line.size()))));
        break;
    }
  }

  std::mt19937 random_;
};

TEST(QueueFileAcrossPrograms, MutantsAreRefusedAtTheSameLineOrTakenToTheSameQueue) {
  OnlineReading online;
  online::OnlineState& state = online.state;
  state.ReportToAlarm = true;
  const std::filesystem::path offline = state.StartUp().OfflineDir;
  std::filesystem::create_directories(offline / "BETA");
  std::ofstream(offline / "BETA" / "BETA.tv2", std::ios::binary)
      << "\"BETA    \"\r\n\"2026/05/07\"\r\n\"09:05:03\"\r\n' '\r\n120,0,45\r\n";
  const std::filesystem::path queueFile = state.StartUp().OnlineDir / common::OnlineQueueFile;
  QueueFileMutator mutator(20261217);
  int refused = 0, taken = 0;
  for (int n = 0; n < kQueueMutants && !::testing::Test::HasFatalFailure(); ++n) {
    const std::vector<std::string> mutant = n == 0 ? kSoundQueue : mutator.Mutant(kSoundQueue);
    std::string bytes;
    for (const std::string& line : mutant) bytes += line + "\r\n";
    const std::string shown = "\nmutant " + std::to_string(n) + ":\n" + bytes;

    // The online program first: the workbench sets a refused file aside.
    std::ofstream(queueFile, std::ios::binary | std::ios::trunc) << bytes;
    state.Queue.NoteFileTime(std::nullopt);
    state.Queue.HoldEntries(std::nullopt, {});
    state.Queue.SetRefused(false);
    state.ServiceNotes.clear();
    ASSERT_TRUE(online::ReadOnlineQueue(state)) << shown;

    common::testing::AnsweringDialogs dialogs(true);
    common::OnlineQueue queue;
    const common::QueueReadResult result =
        common::ReadOnlineQueue(state.StartUp().OnlineDir, offline, dialogs, queue);
    if (result != common::QueueReadResult::Read) {
      ASSERT_EQ(result, common::QueueReadResult::Recreated) << shown;
      ASSERT_EQ(dialogs.shown.size(), 1u) << shown;
      const std::string& said = dialogs.shown[0].text;
      const auto at = said.find(common::QueueDamagedLineText);
      ASSERT_NE(at, std::string::npos) << said << shown;
      const std::string line = said.substr(at + std::string(common::QueueDamagedLineText).size());
      ASSERT_TRUE(state.Queue.Refused()) << "the online program took what the workbench refused at "
                                         << "line " << line << shown;
      ASSERT_EQ(
          online::ServiceNoteLines(state),
          std::vector<std::string>{online::QueueDamagedPrefix + line + online::QueueDamagedSuffix})
          << shown;
      ++refused;
      continue;
    }
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text << shown;
    ASSERT_FALSE(state.Queue.Refused())
        << online::ServiceNoteLines(state)[0] << " where the workbench took the file" << shown;
    ASSERT_EQ(std::stoi(state.Queue.Header()), queue.QueueHeader) << shown;
    ASSERT_EQ(state.Queue.Name(0), queue.CurrentController) << shown;
    ASSERT_EQ(state.Queue.Count(), static_cast<int>(queue.Entries.size())) << shown;
    for (int i = 1; i <= state.Queue.Count(); ++i) {
      const common::QueueEntry& e = queue.Entries[static_cast<std::size_t>(i - 1)];
      ASSERT_EQ((common::QueueEntry{state.Queue.Name(i), state.Queue.StartFlag(i),
                                    state.Queue.Countdown(i), state.Queue.PredictFlag(i),
                                    state.Queue.Period(i)}),
                e)
          << i << shown;
    }
    ++taken;
  }
  EXPECT_GT(refused, kQueueMutants / 4);
  EXPECT_GT(taken, kQueueMutants / 10);
}

}  // namespace
}  // namespace torve::library
