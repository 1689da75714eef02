#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ControllerFolder.h"
#include "torve/library/LibraryFiles.h"

namespace torve::library {
namespace {

using testing::ControllerFolder;
using testing::NewArea;

TEST(LibraryFiles, FileNamesStopAtTheFirstBlank) {
  EXPECT_EQ(ControllerFileName(Name8("TEST"), "tv1"), "TEST.tv1");
  EXPECT_EQ(ControllerFileName(Name8("AB CD"), "log"), "AB.log");
  EXPECT_EQ(ControllerFileName(Name8("ABCDEFGH"), "tvs"), "ABCDEFGH.tvs");
}

TEST(LibraryFiles, HeaderPadsWithBlanks) {
  DateTime t = testing::FixedNow();
  const auto lines = LibraryHeaderLines("TEST", t);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\"TEST    \"");
  EXPECT_EQ(lines[1], "\"2026/ 5/ 7\"");
  EXPECT_EQ(lines[2], "\" 9: 5: 3\"");
  t.month = 12;
  t.day = 31;
  t.hour = 23;
  t.minute = 59;
  t.second = 10;
  EXPECT_EQ(LibraryHeaderLines("TEST", t)[1], "\"2026/12/31\"");
  EXPECT_EQ(LibraryHeaderLines("TEST", t)[2], "\"23:59:10\"");
}

TEST(OpenWithRetry, ReadsAnExistingFileWhateverTheCase) {
  ControllerFolder folder;
  auto lines = OPEN_WITH_RETRY(folder.Context(), Name8("TEST"), "TEST.TV1");
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ((*lines)[0], "\"TEST    \"");
  EXPECT_EQ(folder.waits(), 0);
}

TEST(OpenWithRetry, MissingInputIsNeitherCreatedNorRetried) {
  ControllerFolder folder;
  EXPECT_FALSE(OPEN_WITH_RETRY(folder.Context(), Name8("TEST"), "TEST.tv5").has_value());
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "TEST.tv5"));
  EXPECT_TRUE(folder.Lines("TEST.tv8").empty());
  EXPECT_EQ(folder.waits(), 0);
}

TEST(OpenWithRetry, UnreadableFileIsTriedFifteenTimesThenNoted) {
  ControllerFolder folder;
  // A file that opens but can never be read: the process's own memory file at offset 0.
  std::filesystem::create_symlink("/proc/self/mem", folder.path() / "TEST.tv3");
  EXPECT_FALSE(OPEN_WITH_RETRY(folder.Context(), Name8("TEST"), "TEST.tv3").has_value());
  EXPECT_EQ(folder.waits(), 14);  // 15 tries, 0.1 s apart
  const auto note = folder.Lines("TEST.tv8");
  ASSERT_EQ(note.size(), 4u);
  EXPECT_EQ(note[0], "\"TEST    \"");
  EXPECT_EQ(note[3], "  ERROR - UNABLE TO OPEN FILE: TEST.tv3                        ");
}

TEST(OpenWithRetry, NamesWithAFolderPartAreRefused) {
  ControllerFolder folder;
  for (const char* name : {"../TEST.tv1", "sub/TEST.tv1", "", "..", "/etc/passwd"}) {
    EXPECT_FALSE(OPEN_WITH_RETRY(folder.Context(), Name8("TEST"), name).has_value()) << name;
    EXPECT_FALSE(WriteWithRetry(folder.Context(), Name8("TEST"), name, "x")) << name;
  }
}

TEST(WriteWithRetry, ReplacesTheFileKeepingItsSpelling) {
  ControllerFolder folder;
  ASSERT_TRUE(WriteWithRetry(folder.Context(), Name8("TEST"), "TEST.TV4", "new\r\n"));
  EXPECT_EQ(folder.Lines("test.tv4"), std::vector<std::string>{"new"});
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "TEST.TV4"));
}

std::string Padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// Files collected in an OutputBatch end as writing them one by one would leave them. A step
// collects bytes for a name ("X.tvb" names a folder, so it can never be placed), or writes an
// open-failure note at once ("note").
struct BatchCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> steps;  // file name, bytes
  std::string tv8;                                         // its last line after Place
  std::vector<std::string> failed;
};

TEST(OutputBatch, EndsAsFilesWrittenOneByOne) {
  const std::string noted = "  ERROR - UNABLE TO OPEN FILE: ";
  const BatchCase cases[] = {
      {"last_bytes_win",
       {{"TEST.tv8", "echo"}, {"TEST.tvs", "s"}, {"TEST.tv8", "report"}},
       "report",
       {}},
      {"failure_noted",
       {{"TEST.tv8", "echo"}, {"TEST.tvb", "b"}, {"TEST.tvo", "o"}},
       Padded(noted + "TEST.tvb", 63),
       {"TEST.tvb"}},
      {"later_report_replaces_note",
       {{"TEST.tvb", "b"}, {"TEST.tv8", "report"}},
       "report",
       {"TEST.tvb"}},
      {"note_drops_earlier_echo",
       {{"TEST.tv8", "echo"}, {"note", "TEST.tvx"}, {"TEST.tvs", "s"}},
       Padded(noted + "TEST.tvx", 63),
       {}},
      {"report_after_note", {{"note", "TEST.tvx"}, {"TEST.tv8", "report"}}, "report", {}},
  };
  for (const BatchCase& c : cases) {
    ControllerFolder folder;
    std::filesystem::create_directory(folder.path() / "TEST.tvb");
    OutputBatch batch;
    LibraryContext ctx = folder.Context();
    ctx.outputs = &batch;
    for (const auto& [name, bytes] : c.steps) {
      if (name == "note") {
        WriteOpenFailureNote(ctx, Name8("TEST"), bytes);
      } else {
        EXPECT_TRUE(WriteWithRetry(ctx, Name8("TEST"), name, bytes + "\r\n")) << c.label;
      }
    }
    EXPECT_TRUE(folder.Lines("TEST.tvs").empty()) << c.label << ": placed before Place";

    EXPECT_EQ(batch.Place(ctx, Name8("TEST")), c.failed) << c.label;

    std::size_t largest = 0;
    for (const auto& step : c.steps) largest = std::max(largest, step.second.size() + 2);
    const std::string spare = batch.TakeSpare();
    EXPECT_TRUE(spare.empty()) << c.label;
    EXPECT_GE(spare.capacity(), largest) << c.label << ": the room of the largest file is kept";

    const std::vector<std::string> tv8 = folder.Lines("TEST.tv8");
    ASSERT_FALSE(tv8.empty()) << c.label;
    EXPECT_EQ(tv8.back(), c.tv8) << c.label;
    EXPECT_EQ(folder.waits(), c.failed.empty() ? 0 : 14) << c.label;
    for (const auto& [name, bytes] : c.steps) {
      if (name == "TEST.tvs" || name == "TEST.tvo") {
        EXPECT_EQ(folder.Lines(name), std::vector<std::string>{bytes}) << c.label;
      }
    }
  }
}

TEST(LogEvent, FirstEntryGoesToRecordTwo) {
  ControllerFolder folder;
  LOG_EVENT(folder.Context(), Name8("TEST"), ".TV1", "'MV1             ','Reflux flow'");
  const auto records = folder.Lines("TEST.log");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], Padded("   2", 128));
  EXPECT_EQ(records[1],
            Padded("2026/ 5/ 7  9: 5: 3; .TV1: 'MV1             ','Reflux flow'", 127) + " ");
}

TEST(LogEvent, LongLinesAreCutToOneHundredCharacters) {
  ControllerFolder folder;
  LOG_EVENT(folder.Context(), Name8("TEST"), ".TV4", std::string(150, 'x'));
  const auto records = folder.Lines("TEST.log");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].substr(21, 6), ".TV4: ");
  EXPECT_EQ(records[1].substr(27), std::string(100, 'x') + " ");
}

TEST(LogEvent, RecordOneDecidesWhereTheNextEntryGoes) {
  struct Row {
    const char* recordOne;
    std::size_t next;  // 1-based record of the new entry
  };
  const Row rows[] = {{"   7", 8}, {" 499", 500}, {" 500", 2}, {"   0", 2},
                      {"abcd", 2}, {"    ", 2},   {"9999", 2}, {"   1", 2}};
  for (const Row& r : rows) {
    ControllerFolder folder;
    { std::ofstream(folder.path() / "TEST.log", std::ios::binary) << r.recordOne << "\r\n"; }
    LOG_EVENT(folder.Context(), Name8("TEST"), ".TV2", "line");
    const auto records = folder.Lines("TEST.log");
    ASSERT_GE(records.size(), r.next) << r.recordOne;
    EXPECT_EQ(std::stoi(records[0].substr(0, 4)), static_cast<int>(r.next)) << r.recordOne;
    EXPECT_EQ(records[r.next - 1].substr(21, 4), ".TV2") << r.recordOne;
    for (const auto& record : records) EXPECT_EQ(record.size(), 128u) << r.recordOne;
  }
}

TEST(LogEvent, RingOverRecordsTwoToFiveHundred) {
  ControllerFolder folder;
  for (int n = 1; n <= 500; ++n) {
    LOG_EVENT(folder.Context(), Name8("TEST"), ".TV3", "entry " + std::to_string(n));
  }
  const auto records = folder.Lines("TEST.log");
  ASSERT_EQ(records.size(), 500u);
  EXPECT_EQ(records[0].substr(0, 4), "   2");
  EXPECT_EQ(records[1].substr(27, 9), "entry 500");  // the 500th entry replaced the first
  EXPECT_EQ(records[2].substr(27, 8), "entry 2 ");
  EXPECT_EQ(records[499].substr(27, 9), "entry 499");
}

}  // namespace
}  // namespace torve::library
