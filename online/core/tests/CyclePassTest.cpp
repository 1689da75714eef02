// A cycle pass sends reports to the alarm text while it lives; its writes end the notes of files
// not written in each folder the pass wrote whole, when the pass ends; a pass made inside another
// belongs to the outer one.

#include <gtest/gtest.h>

#include <optional>

#include "OnlineFixture.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/CyclePass.h"
#include "torve/online/FileAccess.h"

namespace torve::online::testing {
namespace {

class CyclePassTest : public OnlineFixture {
 protected:
  const std::filesystem::path unwritten = state.StartUp().OnlineDir / "PU01" / "PU01.tvf";
  const std::filesystem::path beside = state.StartUp().OnlineDir / "PU01" / "PU01.tv5";

  void FailUnwritten() {
    NoteWriteOutcome(state, unwritten, fs::ErrorFromErrno(EROFS, "writing"));
    ASSERT_TRUE(HoldsBannerNote(state, WriteSubject(unwritten)));
  }
  bool NoteHolds() const { return HoldsBannerNote(state, WriteSubject(unwritten)); }
};

TEST_F(CyclePassTest, TheNoteEndsWhenThePassThatWroteItsFolderWholeEnds) {
  FailUnwritten();
  {
    const CyclePass pass(state);
    NoteWriteOutcome(state, beside, {});
    EXPECT_TRUE(NoteHolds());
  }
  EXPECT_FALSE(NoteHolds());
  EXPECT_FALSE(state.PassWritesByFolder.has_value());
}

TEST_F(CyclePassTest, APassInsideAnotherLeavesTheNotesToTheOuterOne) {
  FailUnwritten();
  {
    const CyclePass outer(state);
    {
      const CyclePass inner(state);
      NoteWriteOutcome(state, beside, {});
    }
    EXPECT_TRUE(NoteHolds());
    EXPECT_TRUE(state.ReportToAlarm);
    // A failure after the inner pass still counts for the outer pass's folder.
    NoteWriteOutcome(state, beside, fs::ErrorFromErrno(EROFS, "writing"));
  }
  EXPECT_TRUE(NoteHolds());
}

TEST_F(CyclePassTest, ReportsGoToTheAlarmTextOnlyWhileThePassLives) {
  ASSERT_FALSE(state.ReportToAlarm);
  {
    const CyclePass pass(state);
    EXPECT_TRUE(state.ReportToAlarm);
  }
  EXPECT_FALSE(state.ReportToAlarm);
}

TEST_F(CyclePassTest, WritesBetweenPassesCountForNoPass) {
  FailUnwritten();
  NoteWriteOutcome(state, beside, {});
  { const CyclePass pass(state); }
  EXPECT_TRUE(NoteHolds());
}

}  // namespace
}  // namespace torve::online::testing
