// Over mutants of a sound online queue file, the workbench and the online program read alike: a
// file one refuses the other refuses at the same line (the workbench saying so before it sets the
// file aside, the online program in its notes, keeping its queue), and a file one takes the other
// takes to the same header, current controller and entries. No reading takes a queue as empty
// that holds entries.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "OnlineReading.h"
#include "TagFileMutants.h"
#include "torve/common/Messages.h"
#include "torve/common/OnlineQueue.h"
#include "torve/common/ui/QueueBesideOnlineProgram.h"
#include "torve/forms/Services.h"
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
        common::ReadOnlineQueue(state.StartUp().OnlineDir, offline, dialogs, queue, false);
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

// The queue file's bytes.
std::string QueueBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The online program runs with two entries when its queue file is damaged; the workbench then
// reads the queue (to put a controller online or to delete one). The file is left as it is for
// the running program, which keeps both entries, writes nothing over the damaged file, and takes
// the mended file with its entries.
TEST(QueueFileAcrossPrograms, ADamagedQueueIsLeftToTheRunningOnlineProgramWithItsEntries) {
  OnlineReading online;
  online::OnlineState& state = online.state;
  state.ReportToAlarm = true;
  const std::filesystem::path onlineDir = state.StartUp().OnlineDir;
  const std::filesystem::path queueFile = onlineDir / common::OnlineQueueFile;
  const std::vector<std::string> sound{"0", "\"ALPHA   \"", "\"ALPHA   \",1,20,0,60",
                                       "\"GAMMA   \",1,5,1,30"};
  std::ofstream(queueFile, std::ios::binary) << QueueBytes(sound);
  const auto claim =
      forms::Env().Instances().TryClaim(common::OnlineFolderInstanceTitle(onlineDir));
  ASSERT_TRUE(claim);
  ASSERT_TRUE(online::ReadOnlineQueue(state));
  ASSERT_EQ(state.Queue.Count(), 2);

  std::vector<std::string> damaged = sound;
  damaged[3] = "\"GAMMA   \",1,5";
  const std::string damagedBytes = QueueBytes(damaged);
  std::ofstream(queueFile, std::ios::binary | std::ios::trunc) << damagedBytes;
  common::testing::AnsweringDialogs dialogs(true);
  common::OnlineQueue queue;
  EXPECT_EQ(screens::ReadQueueBesideOnlineProgram(onlineDir, state.StartUp().OfflineDir, dialogs,
                                                  queue),
            common::QueueReadResult::CorruptKept);
  EXPECT_TRUE(queue.Entries.empty());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, std::string(common::QueueCorruptLeftText) + "\r\n" +
                                       common::QueueDamagedLineText + "4\r\n" +
                                       common::QueueLeftForOnlineText);
  EXPECT_EQ(FileBytes(queueFile), damagedBytes);

  ASSERT_TRUE(online::ReadOnlineQueue(state));
  EXPECT_TRUE(state.Queue.Refused());
  online::WriteOnlineQueue(state);
  EXPECT_EQ(FileBytes(queueFile), damagedBytes) << "a refused queue is not written over";
  ASSERT_EQ(state.Queue.Count(), 2);
  EXPECT_EQ(state.Queue.Name(1), "ALPHA   ");
  EXPECT_EQ(state.Queue.Name(2), "GAMMA   ");

  std::ofstream(queueFile, std::ios::binary | std::ios::trunc) << QueueBytes(sound);
  ASSERT_TRUE(online::ReadOnlineQueue(state));
  EXPECT_FALSE(state.Queue.Refused());
  EXPECT_EQ(state.Queue.Count(), 2);
}

// A queue of 55 entries is beyond the one limit of 50 that both programs keep: both refuse it at
// its 51st entry (line 53); one of 50 both take whole.
TEST(QueueFileAcrossPrograms, BothProgramsKeepTheSameNumberOfEntries) {
  for (const int count : {50, 55}) {
    OnlineReading online;
    online::OnlineState& state = online.state;
    state.ReportToAlarm = true;
    std::vector<std::string> lines{"0", "\"Q1      \""};
    for (int k = 1; k <= count; ++k) {
      std::string name = "Q" + std::to_string(k);
      name.resize(8, ' ');
      lines.push_back("\"" + name + "\",0,0,0,60");
    }
    std::ofstream(state.StartUp().OnlineDir / common::OnlineQueueFile, std::ios::binary)
        << QueueBytes(lines);
    ASSERT_TRUE(online::ReadOnlineQueue(state));
    common::testing::AnsweringDialogs dialogs(true);
    common::OnlineQueue queue;
    const common::QueueReadResult read = screens::ReadQueueBesideOnlineProgram(
        state.StartUp().OnlineDir, state.StartUp().OfflineDir, dialogs, queue);
    if (count == 50) {
      EXPECT_EQ(read, common::QueueReadResult::Read);
      EXPECT_EQ(queue.Entries.size(), 50u);
      EXPECT_FALSE(state.Queue.Refused());
      EXPECT_EQ(state.Queue.Count(), 50);
      continue;
    }
    EXPECT_EQ(read, common::QueueReadResult::Recreated);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find(std::string(common::QueueDamagedLineText) + "53"),
              std::string::npos)
        << dialogs.shown[0].text;
    EXPECT_TRUE(state.Queue.Refused());
    EXPECT_EQ(online::ServiceNoteLines(state),
              std::vector<std::string>{online::QueueDamagedPrefix + std::string("53") +
                                       online::QueueDamagedSuffix});
  }
}

}  // namespace
}  // namespace torve::library
