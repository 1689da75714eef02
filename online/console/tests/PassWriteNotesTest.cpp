// A note of a file the program could not write ends once the fault has: at the end of the first
// pass whose writes into that file's folder all succeed, or at the next write of the file itself,
// whichever comes first. A fault that lasts keeps it.

#include <gtest/gtest.h>

#include "CycleFixture.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/FileAccess.h"

namespace torve::console::testing {
namespace {

struct PassWriteCase {
  const char* label;
  bool otherFileWritten;  // a file beside the unwritten one is written during the pass
  bool otherFileFails;    // that write fails too
  bool elsewhere;         // the file written lies in another controller's folder
  bool noteEnds;
};

class PassWriteNotesTest : public CycleFixture,
                           public ::testing::WithParamInterface<PassWriteCase> {
 protected:
  PassWriteNotesTest() {
    PutRunnable("PU01");
    PutRunnable("PU02");
    Queue("PU01", {"\"PU01\",1,0,0,20"});
    Display("PU01");
  }
};

TEST_P(PassWriteNotesTest, TheNoteOfAFileNotWrittenEndsAtTheFirstCleanPass) {
  const PassWriteCase& c = GetParam();
  const std::filesystem::path unwritten = FileOf("PU01", ".tvf");
  const fs::Status readOnly = fs::ErrorFromErrno(EROFS, "writing");
  online::NoteWriteOutcome(state, unwritten, readOnly);
  ASSERT_TRUE(online::HoldsBannerNote(state, online::WriteSubject(unwritten)));
  solver.onCall = [&] {
    if (!c.otherFileWritten) return;
    const std::filesystem::path other = FileOf(c.elsewhere ? "PU02" : "PU01", ".tv5");
    online::NoteWriteOutcome(state, other, c.otherFileFails ? readOnly : fs::Status{});
  };
  ControlPass();
  ASSERT_EQ(solver.calls.size(), 1u);
  EXPECT_EQ(online::HoldsBannerNote(state, online::WriteSubject(unwritten)), !c.noteEnds);
  // The file's own write ends it whatever the pass did.
  online::NoteWriteOutcome(state, unwritten, {});
  EXPECT_FALSE(online::HoldsBannerNote(state, online::WriteSubject(unwritten)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassWriteNotesTest,
    ::testing::Values(PassWriteCase{"BesideWritten", true, false, false, true},
                      PassWriteCase{"BesideFailedToo", true, true, false, false},
                      PassWriteCase{"OnlyElsewhereWritten", true, false, true, false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::console::testing
