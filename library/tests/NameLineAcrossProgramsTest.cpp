// The name line of each controller file, read by the three programs: a file whose header names
// another controller, or none (a line cut, marked with a byte-order mark, left empty), is refused
// by the workbench, the online program and the library with the same words naming the file; the
// online program notes it as not taken. A name that differs only in case or padding is the
// controller's own for all three.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>

#include "AcrossPrograms.h"
#include "ControllerFolder.h"
#include "OnlineReading.h"
#include "TagFileMutants.h"
#include "WorkbenchReading.h"
#include "torve/common/Messages.h"
#include "torve/common/TagFile.h"
#include "torve/library/ProcessData.h"
#include "torve/library/TagModelReaders.h"
#include "torve/library/TuningFileReader.h"
#include "torve/online/Messages.h"
#include "torve/online/ServiceNotes.h"
#include "torve/textio/Lines.h"
#include "torve/ui/VirtualClock.h"

namespace torve::library {
namespace {

using testing::AnyTime;
using testing::ControllerFolder;
using testing::NewArea;
using testing::OnlineReading;
using testing::WorkbenchRead;

struct NameLine {
  const char* name;
  std::string text;  // the header's name line
  bool own;          // the controller's own name
};

void PrintTo(const NameLine& line, std::ostream* os) {
  *os << line.name;
}

const NameLine kNameLines[] = {
    {"AnotherController", "\"OTHER   \"", false},
    {"ByteOrderMark", "\xEF\xBB\xBF\"TEST    \"", false},
    {"CutInsideTheName", "\"TE", false},
    {"Empty", "", false},
    {"LowerCase", "\"test    \"", true},
    {"Unpadded", "\"TEST\"", true},
};

const char* const kExtensions[] = {"tv1", "tv2", "tv3", "tv4"};

// The three programs' outcomes of one read: whether each refused the file, and the words.
struct Outcome {
  bool refused = false;
  std::string text;
};

class NameLineAcrossProgramsTest
    : public ::testing::TestWithParam<std::tuple<const char*, NameLine>> {
 protected:
  void SetUp() override {
    common::testing::AnsweringDialogs dialogs(true);
    ASSERT_EQ(common::ReadTagFile(Files(pristine_, dialogs), tags_, stamp_),
              common::ReadResult::Read);
    online_.context.Tags = tags_;
  }

  common::ControllerFiles Files(const ControllerFolder& folder, ui::Dialogs& dialogs) {
    return common::ControllerFiles{folder.path(), "TEST", dialogs, clock_};
  }

  // The file "test.<ext>" with its name line (line 2 of the tuning file, after its version line)
  // replaced.
  std::string WithNameLine(const std::string& ext, const std::string& line) const {
    std::vector<std::string> lines = pristine_.Lines(pristine_.File(ext).filename().string());
    lines.at(ext == "tv3" ? 1 : 0) = line;
    return textio::JoinLines(lines);
  }

  Outcome Workbench(const ControllerFolder& folder, const std::string& ext) {
    common::testing::AnsweringDialogs dialogs(true);
    const common::ControllerFiles files = Files(folder, dialogs);
    const common::ReadResult result = WorkbenchRead(files, ext, tags_, stamp_);
    EXPECT_EQ(dialogs.shown.size(), result == common::ReadResult::NameMismatch ? 1u : 0u);
    EXPECT_TRUE(result == common::ReadResult::NameMismatch || result == common::ReadResult::Read);
    return {result == common::ReadResult::NameMismatch,
            dialogs.shown.empty() ? std::string() : dialogs.shown[0].text};
  }

  Outcome Online(const std::string& ext, const std::string& bytes) {
    online_.Put(ext, bytes);
    const std::vector<ui::Message> said = online_.Read(OnlineReading::ReaderOf(ext));
    const bool noted =
        online_.state.ServiceNotes.count(online::ForeignFileSubject("TEST", "." + ext)) > 0;
    EXPECT_EQ(said.size(), noted ? 1u : 0u);
    return {noted, said.empty() ? std::string() : said[0].text};
  }

  // The library's readers in their order up to the file's own; its status and refusal.
  Outcome Library(ControllerFolder& folder, const std::string& ext) {
    auto cc = NewArea();
    const LibraryContext ctx = folder.Context();
    std::string refusal;
    std::int32_t status = READ_TAG_FILE(ctx, *cc, "TEST.tv1", &refusal);
    if (ext != "tv1" && status == 0) {
      status = READ_MODEL_FILE(ctx, *cc, "TEST.tv2", "TEST.tvk", "TEST.tw", -1, 60, &refusal);
    }
    if (ext != "tv1" && ext != "tv2" && status == 0) {
      status = READ_TUNING_FILE(ctx, *cc, "TEST.tv3", &refusal);
    }
    if (ext == "tv4" && status == 0) {
      status = READ_PROCESS_FILE(ctx, *cc, 1, "TEST.tv4", "TEST.tvs", -1, Name8("START   "), 60,
                                 &refusal);
    }
    return {status != 0, refusal};
  }

  ui::VirtualClock clock_{AnyTime()};
  ControllerFolder pristine_;
  common::TagTable tags_;
  common::FileStamp stamp_;
  OnlineReading online_;
};

TEST_P(NameLineAcrossProgramsTest, RefusedByAllWithTheSameWordsOrTakenByAll) {
  const std::string ext = std::get<0>(GetParam());
  const NameLine& name = std::get<1>(GetParam());
  ControllerFolder folder;
  const std::string bytes = WithNameLine(ext, name.text);
  std::ofstream(folder.File(ext), std::ios::binary) << bytes;

  const Outcome workbench = Workbench(folder, ext);
  const Outcome online = Online(ext, bytes);
  const Outcome library = Library(folder, ext);
  EXPECT_EQ(workbench.refused, !name.own);
  EXPECT_EQ(online.refused, !name.own);
  EXPECT_EQ(library.refused, !name.own) << library.text;
  if (name.own) {
    EXPECT_EQ(library.text, "");
    return;
  }
  EXPECT_EQ(workbench.text, common::NameMismatchInFileText + folder.File(ext).string());
  EXPECT_EQ(online.text,
            common::NameMismatchInFileText + (online_.context.Folder / ("test." + ext)).string());
  EXPECT_EQ(library.text, common::NameMismatchInFileText + ("TEST." + ext));
}

INSTANTIATE_TEST_SUITE_P(Files, NameLineAcrossProgramsTest,
                         ::testing::Combine(::testing::ValuesIn(kExtensions),
                                            ::testing::ValuesIn(kNameLines)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace torve::library
