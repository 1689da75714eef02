// A pass's writes end the notes of files not written in each folder the pass wrote whole, when the
// pass ends; a pass made inside another belongs to the outer one.

#include <gtest/gtest.h>

#include <optional>

#include "OnlineFixture.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/FileAccess.h"
#include "torve/online/PassWrites.h"

namespace torve::online::testing {
namespace {

class PassWritesTest : public OnlineFixture {
 protected:
  const std::filesystem::path unwritten = state.OnlineDir / "PU01" / "PU01.tvf";
  const std::filesystem::path beside = state.OnlineDir / "PU01" / "PU01.tv5";

  void FailUnwritten() {
    NoteWriteOutcome(state, unwritten, fs::ErrorFromErrno(EROFS, "writing"));
    ASSERT_TRUE(HoldsBannerNote(state, WriteSubject(unwritten)));
  }
  bool NoteHolds() const { return HoldsBannerNote(state, WriteSubject(unwritten)); }
};

TEST_F(PassWritesTest, TheNoteEndsWhenThePassThatWroteItsFolderWholeEnds) {
  FailUnwritten();
  {
    const PassWrites pass(state);
    NoteWriteOutcome(state, beside, {});
    EXPECT_TRUE(NoteHolds());
  }
  EXPECT_FALSE(NoteHolds());
  EXPECT_EQ(state.CurrentPassWrites, nullptr);
}

TEST_F(PassWritesTest, APassInsideAnotherLeavesTheNotesToTheOuterOne) {
  FailUnwritten();
  {
    const PassWrites outer(state);
    {
      const PassWrites inner(state);
      NoteWriteOutcome(state, beside, {});
    }
    EXPECT_TRUE(NoteHolds());
    EXPECT_EQ(state.CurrentPassWrites, &outer);
    // A failure after the inner pass still counts for the outer pass's folder.
    NoteWriteOutcome(state, beside, fs::ErrorFromErrno(EROFS, "writing"));
  }
  EXPECT_TRUE(NoteHolds());
}

TEST_F(PassWritesTest, WritesBetweenPassesCountForNoPass) {
  FailUnwritten();
  NoteWriteOutcome(state, beside, {});
  { const PassWrites pass(state); }
  EXPECT_TRUE(NoteHolds());
}

}  // namespace
}  // namespace torve::online::testing
