// The online queue torvedbs.que.

#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "torve/common/Messages.h"
#include "torve/common/OnlineQueue.h"

namespace torve::common::testing {
namespace {

// The corrupt queue's message, naming the line the queue is damaged at.
ui::Message Corrupted(int line) {
  // The line number follows on a second line of the same message, and counts from 1.
  return {"TORVE", std::string(QueueCorruptText) + "\r\nDamaged At Line " + std::to_string(line),
          ui::Icon::Exclamation, ui::Buttons::OK};
}

// Gives entries Q1, Q2 and so on in the form the writer uses, so a queue made of them must come
// back byte for byte.
std::string Entries(int count) {
  std::string lines;
  for (int i = 1; i <= count; ++i) {
    std::string name = "Q" + std::to_string(i);
    // Pads with blanks to the eight characters of a controller name.
    name.resize(8, ' ');
    lines += "\"" + name + "\",1,0,0,60\r\n";
  }
  return lines;
}

class OnlineQueueTest : public ControllerTest {
 protected:
  std::filesystem::path Online() { return folder / "online"; }
  std::filesystem::path Offline() { return folder / "offline"; }
  // Puts the bytes in place as the queue file and reads them into the shared queue.
  QueueReadResult Read(const std::string& bytes) {
    folder.Put("online/torvedbs.que", bytes);
    // The header and controller are set to values no test expects, so a read that left them alone
    // would be noticed.
    queue.QueueHeader = -5;
    queue.CurrentController = "EARLIER ";
    return ReadOnlineQueue(Online(), Offline(), dialogs, queue, false);
  }
  OnlineQueue queue;
};

struct QueueCase {
  const char* what;
  std::string bytes;
  int header;
  std::string current;
  // Left empty when the entries are not compared one by one; the rewritten text still checks them.
  std::vector<QueueEntry> entries;
  std::string rewritten;
};

TEST_F(OnlineQueueTest, ReadAndWrittenBack) {
  folder.Put("offline/SLOW/slow.tv2",
             CrLfLines({"\"SLOW    \"", "\"2026/05/07\"", "\"09:05:03\"", "' '", "120,0,30"}));
  folder.Put("offline/ZERO/ZERO.tv2",
             CrLfLines({"\"ZERO    \"", "\"2026/05/07\"", "\"09:05:03\"", "' '", "120,0,0"}));
  // An entry with three integers takes its period from the controller's model file: 30 for SLOW,
  // and 60 where the file gives 0 or does not exist. Names come back padded to eight characters
  // and quoted, but in their own letter case, and blank lines at the end are dropped.
  const QueueCase cases[] = {
      {"two entries",
       "7\r\n\"ALPHA   \"\r\n\"ALPHA   \",1,30,0,120\r\n\"BETA    \",-1,0,1,60\r\n",
       7,
       "ALPHA   ",
       {{"ALPHA   ", 1, 30, 0, 120}, {"BETA    ", -1, 0, 1, 60}},
       "7\r\n\"ALPHA   \"\r\n\"ALPHA   \",1,30,0,120\r\n\"BETA    \",-1,0,1,60\r\n"},
      {"header and current only",
       "3\r\n\"KEEP    \"\r\n",
       3,
       "KEEP    ",
       {},
       "3\r\n\"KEEP    \"\r\n"},
      {"three integers: the model file's data interval",
       "0\r\n\"SLOW    \"\r\n\"SLOW    \",1,5,0\r\n",
       0,
       "SLOW    ",
       {{"SLOW    ", 1, 5, 0, 30}},
       "0\r\n\"SLOW    \"\r\n\"SLOW    \",1,5,0,30\r\n"},
      {"three integers: a unit under 1 reads as 60",
       "0\r\n\"ZERO    \"\r\n\"ZERO    \",1,5,1\r\n",
       0,
       "ZERO    ",
       {{"ZERO    ", 1, 5, 1, 60}},
       "0\r\n\"ZERO    \"\r\n\"ZERO    \",1,5,1,60\r\n"},
      {"three integers without a model file",
       "0\r\n\"NONE    \"\r\n\"NONE    \",1,5,0\r\n",
       0,
       "NONE    ",
       {{"NONE    ", 1, 5, 0, 60}},
       "0\r\n\"NONE    \"\r\n\"NONE    \",1,5,0,60\r\n"},
      {"blank lines after the last entry",
       "0\r\n\"A       \"\r\n\"A       \",1,0,0,60\r\n  \r\n\r\n",
       0,
       "A       ",
       {{"A       ", 1, 0, 0, 60}},
       "0\r\n\"A       \"\r\n\"A       \",1,0,0,60\r\n"},
      {"names unpadded, unquoted or in lower case",
       "0\r\n\"A\"\r\n\"A\",1,0,0,60\r\nb,0,0,1,30\r\n",
       0,
       "A       ",
       {{"A       ", 1, 0, 0, 60}, {"b       ", 0, 0, 1, 30}},
       "0\r\n\"A       \"\r\n\"A       \",1,0,0,60\r\n\"b       \",0,0,1,30\r\n"},
      {"50 entries",
       "0\r\n\"Q1      \"\r\n" + Entries(50),
       0,
       "Q1      ",
       {},
       "0\r\n\"Q1      \"\r\n" + Entries(50)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.bytes), QueueReadResult::Read) << c.what;
    EXPECT_EQ(queue.QueueHeader, c.header) << c.what;
    EXPECT_EQ(queue.CurrentController, c.current) << c.what;
    if (!c.entries.empty()) {
      EXPECT_EQ(queue.Entries, c.entries) << c.what;
    }
    // Writing what was read shows the settled form of the file: a period filled in during the read
    // is now written out as the fourth integer.
    ASSERT_TRUE(WriteOnlineQueue(Online(), queue)) << c.what;
    EXPECT_EQ(folder.Get("online/torvedbs.que"), c.rewritten) << c.what;
    for (const auto& entry : queue.Entries) EXPECT_GT(entry.QueuePeriod, 0) << c.what;
  }
  // Filling in a missing period is not damage, so none of these queues shows a message.
  EXPECT_TRUE(dialogs.Shown().empty());
  // Only the model files were read: nothing was created in the offline folder.
  EXPECT_EQ(
      folder.Listing(),
      (std::set<std::string>{"offline", "offline/SLOW", "offline/SLOW/slow.tv2", "offline/ZERO",
                             "offline/ZERO/ZERO.tv2", "online", "online/torvedbs.que"}));
}

struct CorruptCase {
  const char* what;
  std::string bytes;
  int line;  // the line the message names
  // What the header and the current controller keep.
  int header = 9;
  std::string current = "CURRENT ";
};

// A queue with its header, current controller and first entry, then `entries`.
std::string AfterFirstEntry(const std::string& entries) {
  return "9\r\n\"CURRENT \"\r\n\"FIRST   \",1,0,0,60\r\n" + entries;
}

TEST_F(OnlineQueueTest, CorruptQueueIsKeptBesideAndRecreated) {
  // The file of OTHER names THIRD. An entry for OTHER with only three integers needs this file for
  // its period, and the mismatch makes the queue corrupt instead of giving 60.
  folder.Put("offline/OTHER/OTHER.tv2",
             CrLfLines({"\"THIRD   \"", "\"2026/05/07\"", "\"09:05:03\"", "' '", "120,0,30"}));
  const std::string blank(8, ' ');
  const CorruptCase cases[] = {
      {"no comma after the first integer", AfterFirstEntry("\"A       \",1\r\n"), 4},
      {"two integers", AfterFirstEntry("\"A       \",1,2\r\n"), 4},
      {"a short line", AfterFirstEntry("xyz\r\n"), 4},
      // Nothing after a blank line is passed over, and no number is taken from a part of its item.
      {"a blank line between entries", AfterFirstEntry("  \r\n\"B       \",1,0,0,60\r\n"), 4},
      {"a number with text behind", AfterFirstEntry("\"A       \",1x,2,0,60\r\n"), 4},
      {"a name of nine characters", AfterFirstEntry("\"ABCDEFGHI\",1,0,0,60\r\n"), 4},
      {"a number beyond 16 bits", AfterFirstEntry("\"A       \",1,99999,0,60\r\n"), 4},
      {"51 entries", AfterFirstEntry(Entries(50)), 53},  // with the first entry: 51
      {"an unusable name behind three integers", AfterFirstEntry("\"../../x\",1,0,0\r\n"), 4},
      {"another controller's model file", AfterFirstEntry("\"OTHER   \",1,0,0\r\n"), 4},
      // Names a folder cannot be named after: the entry would point outside the online folder.
      {"a blank name", AfterFirstEntry("\"        \",1,0,0,60\r\n"), 4},
      {"a name of the folder above", AfterFirstEntry("\"..      \",1,0,0,60\r\n"), 4},
      {"a name holding a slash", AfterFirstEntry("\"A/B     \",1,0,0,60\r\n"), 4},
      {"a name holding a control character", AfterFirstEntry("\"A\tB     \",1,0,0,60\r\n"), 4},
      // Values the online program refuses its queue for.
      {"a countdown below 0", AfterFirstEntry("\"A       \",1,-5,0,60\r\n"), 4},
      {"a period of 0", AfterFirstEntry("\"A       \",1,0,0,0\r\n"), 4},
      {"a negative period", AfterFirstEntry("\"A       \",1,0,0,-20\r\n"), 4},
      // The first two lines hold the header and the current controller alone, and the current
      // controller is blank or a name a folder can carry; it is not taken otherwise.
      {"lines ended by CR alone", "7\r\"LINK1   \"\r\"LINK1   \",1,0,1,60", 1, 0, blank},
      {"the current controller with an entry behind it",
       "7\r\n\"LINK1   \",\"LINK1   \",1,0,1,60\r\n", 2, 7, blank},
      {"a current controller naming the folder above", "7\r\n\"..      \"\r\n", 2, 7, blank},
  };
  for (const auto& c : cases) {
    ui::ScriptedDialogs answers;
    answers.ExpectMessage(Corrupted(c.line));
    folder.Put("online/torvedbs.que", c.bytes);
    // A new queue for each case, so a header of 0 or a blank controller is not left over from an
    // earlier read.
    OnlineQueue q;
    EXPECT_EQ(ReadOnlineQueue(Online(), Offline(), answers, q, false), QueueReadResult::Recreated)
        << c.what;
    EXPECT_TRUE(answers.AllAnswered()) << c.what;
    EXPECT_TRUE(q.Entries.empty()) << c.what;
    EXPECT_EQ(q.QueueHeader, c.header) << c.what;
    EXPECT_EQ(q.CurrentController, c.current) << c.what;
    // The queue file exists again but is empty, and its former bytes are in the .bad file beside
    // it. Each case replaces the .bad file of the case before.
    EXPECT_EQ(folder.Get("online/torvedbs.que"), "") << c.what;
    EXPECT_EQ(folder.Get("online/torvedbs.que.bad"), c.bytes) << c.what;
  }
}

// Periods of 0 or less set in memory are written as 60, in the table too.
TEST_F(OnlineQueueTest, PeriodsOfZeroOrLessAreWrittenAs60) {
  // The writer does not create the folder; without this step it would return false.
  std::filesystem::create_directories(Online());
  queue.Entries = {{"A       ", 0, 0, 0, 0}, {"B       ", 0, 0, 0, -20}};
  ASSERT_TRUE(WriteOnlineQueue(Online(), queue));
  EXPECT_EQ(folder.Get("online/torvedbs.que"),
            "0\r\n\"        \"\r\n\"A       \",0,0,0,60\r\n\"B       \",0,0,0,60\r\n");
  // The writer corrects the table it is given as well as the file, so memory and disk agree
  // afterwards.
  for (const auto& entry : queue.Entries) EXPECT_EQ(entry.QueuePeriod, 60);
}

// Both programs keep 50 entries: fifty are taken, and no more are written.
TEST_F(OnlineQueueTest, FiftyEntriesAreTakenAndNoMoreWritten) {
  EXPECT_EQ(Read("0\r\n\"Q1      \"\r\n" + Entries(50)), QueueReadResult::Read);
  EXPECT_EQ(queue.Entries.size(), 50u);
  // Brings the table to 55 entries. The writer keeps the first 50 in order and leaves out the
  // surplus without failing.
  for (int i = 0; i < 5; ++i) queue.Entries.push_back({"EXTRA   ", 1, 0, 0, 60});
  ASSERT_TRUE(WriteOnlineQueue(Online(), queue));
  EXPECT_EQ(folder.Get("online/torvedbs.que"), "0\r\n\"Q1      \"\r\n" + Entries(50));
}

TEST_F(OnlineQueueTest, MissingQueueIsReportedAndCreated) {
  // Only the queue file is missing here, not its folder.
  std::filesystem::create_directories(Online());
  dialogs.ExpectMessage({"TORVE", QueueMissingText, ui::Icon::Exclamation, ui::Buttons::OK});
  // An entry from before, which must be gone after the read: a created queue is empty in memory as
  // on disk.
  queue.Entries = {{"OLD     ", 1, 0, 0, 60}};
  EXPECT_EQ(ReadOnlineQueue(Online(), Offline(), dialogs, queue, false), QueueReadResult::Created);
  EXPECT_TRUE(dialogs.AllAnswered());
  EXPECT_TRUE(queue.Entries.empty());
  EXPECT_EQ(folder.Get("online/torvedbs.que"), "");
}

TEST_F(OnlineQueueTest, FailedWriteIsReported) {
  queue.Entries = {{"A       ", 1, 0, 0, 60}};
  // A folder that does not exist makes the write return false and not throw, so the caller has to
  // look at the result.
  EXPECT_FALSE(WriteOnlineQueue(folder / "no such folder", queue));
}

TEST_F(OnlineQueueTest, FindsTheActiveController) {
  folder.Put("online/torvedbs.que",
             "0\r\n\"ALPHA   \"\r\n\"alpha   \",1,0,0,60\r\n\"ALPHA   \",1,0,0,60\r\n");
  // Positions count from 1 and letter case matters: ALPHA is the second entry, as the first is
  // alpha. This call also reads the file into the queue, which the searches below depend on.
  EXPECT_EQ(FindOnlineController(Online(), Offline(), dialogs, queue, "ALPHA   ", false), 2);
  // A name without its padding is found too.
  EXPECT_EQ(FindQueueIndex(queue, "alpha"), 1);
  // -1 means that the name is not in the queue, and an empty queue gives the same.
  EXPECT_EQ(FindQueueIndex(queue, "BETA"), -1);
  EXPECT_EQ(FindQueueIndex(OnlineQueue{}, "ALPHA"), -1);
}

}  // namespace
}  // namespace torve::common::testing
