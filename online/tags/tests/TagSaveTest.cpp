// The input tags screen's save over each kind of link, with the link off, on and cancelled, on
// and confirmed; and a save whose interface file cannot be written.
#include <gtest/gtest.h>

#include <algorithm>

#include "TagSetupFixture.h"
#include "torve/forms/Keys.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/Messages.h"
#include "torve/processlink/Messages.h"
#include "torve/tags/TagTexts.h"

namespace torve::tags {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::ClickCell;
using forms::testing::Key;
using forms::testing::Type;

// The two On modes differ in the answer given to the question about switching the link off. In Off
// mode no question is expected.
enum class LinkMode { Off, OnCancel, OnOk };

struct SaveCase {
  // Also decides which trace of the stop is looked for: a call to the library for TORVELNK, a STOP
  // in the .out file for TORVEDDE.
  const char* program;
  LinkMode mode;
};

// Shared by the parameterised test and the plain ones below. GetParam() has a value only in the
// former, so the helpers take what they need as arguments.
class InputTagsSave : public testing::TagSetupFixture,
                      public ::testing::WithParamInterface<SaveCase> {
 protected:
  // Opens the screen on PU01 over the link program, with suffix ".VH" for attribute 1.
  InputTagsScreen& Open(const std::string& program, const std::string& linkSwitch) {
    StartWith(
        "PU01",
        [&](processlink::DcsTagConfig& c) {
          c.LinkProgram = program;
          // Joined to a base tag this makes the link's tag name: FIC1 typed for MV 1 becomes
          // FIC1.VH, the name the tests look for after a save.
          c.AttributeSuffixes[1] = ".VH";
        },
        linkSwitch);
    return OpenInputTags();
  }
  // Types the base tag of MV 1 (present setpoint, column 5).
  static void TypeBaseTag(InputTagsScreen& s, const std::string& tag) {
    // Return closes the box and writes its text into the cell. Nothing reaches the interface file
    // until the menu's Save.
    ClickCell(s.mvGrid, 2, 5);
    Type(s, tag);
    Key(s, forms::key::Return);
  }
};

// Runs one save and checks it by mode. Cancel must leave everything as it was, Off must write the
// file without touching the queue, and OK must switch the link off first and then write.
TEST_P(InputTagsSave, AsksSwitchesTheLinkOffAndWritesAndReadsBack) {
  const SaveCase& c = GetParam();
  const bool on = c.mode != LinkMode::Off;
  InputTagsScreen& s = Open(c.program, on ? "ON" : "OFF");
  TypeBaseTag(s, "FIC1");
  // Read after the typing and before the save, so it also serves as the content expected while the
  // link is being stopped.
  const std::string tvfBefore = FileBytes(".tvf");
  const std::vector<std::string> queueBefore = QueueLines();
  struct AtStop {
    bool timer1, timer2;
    std::string entry, tvf;
  };
  std::vector<AtStop> stops;
  // Runs inside the save, at the moment the library is stopped, and copies the state then. The
  // order of the save's steps can only be seen this way, since the timers are running again by its
  // end.
  mainLink.atStop = [&] {
    stops.push_back(
        {W().linkDisplayTimer.Enabled(), W().controlTimer.Enabled(), Entry1(), FileBytes(".tvf")});
  };
  if (on) {
    env.dialogs.ExpectMessage(
        {online::OnlineTitle, LinkOffQuestion, ui::Icon::Question, ui::Buttons::OKCancel},
        c.mode == LinkMode::OnOk ? ui::Answer::OK : ui::Answer::Cancel);
  }
  ChooseMenu(s.mnuSave);

  // Cancel gives up the whole save and not only the switching off: the file and the queue keep
  // their content, the link stays on and the changes still count as unsaved.
  if (c.mode == LinkMode::OnCancel) {
    EXPECT_EQ(FileBytes(".tvf"), tvfBefore);
    EXPECT_EQ(QueueLines(), queueBefore);
    EXPECT_EQ(S().LinkControl.Switch(1), "ON");
    EXPECT_TRUE(s.editing.TagDataChanged);
    EXPECT_TRUE(stops.empty());
    return;
  }
  EXPECT_NE(FileBytes(".tvf").find("\"FIC1\""), std::string::npos);
  // The typed tag was only a base name, so finding the joined name FIC1.VH shows that the
  // configuration was rebuilt from the written file.
  const auto& names = plant.Config.LinkTagNames;
  EXPECT_NE(std::find(names.begin(), names.end(), "FIC1.VH"), names.end()) << "read back";
  EXPECT_FALSE(s.editing.TagDataChanged);
  EXPECT_EQ(S().LinkControl.Switch(1), "OFF");
  if (c.mode == LinkMode::Off) {
    EXPECT_EQ(QueueLines(), queueBefore);
    EXPECT_TRUE(stops.empty());
    return;
  }
  // StartWith queues the entry with the flags 0,0,1,60. Switching off turns the first into -1 and
  // leaves the other three.
  EXPECT_EQ(Entry1(), "-1,0,1,60");
  EXPECT_EQ(S().LinkControl.ProcessId(), -1);
  const bool library = std::string(c.program) == "TORVELNK";
  // An ASSERT, because the checks below index stops[0].
  ASSERT_EQ(stops.size(), library ? 1U : 0U);
  if (library) {
    // Together these four fix the order: both timers are off and the queue entry is marked before
    // the library is stopped, and the interface file is rewritten only after that.
    EXPECT_FALSE(stops[0].timer1);
    EXPECT_FALSE(stops[0].timer2);
    EXPECT_EQ(stops[0].entry, "-1,0,1,60");
    EXPECT_EQ(stops[0].tvf, tvfBefore);
  }
  EXPECT_TRUE(W().linkDisplayTimer.Enabled());
  EXPECT_TRUE(W().controlTimer.Enabled());
  if (std::string(c.program) == "TORVEDDE") {
    EXPECT_NE(FileBytes(".out").find("\"STOP\""), std::string::npos);
  }
}

// Three link programs by three modes. Without a name generator the nine tests are numbered 0 to 8
// in this order.
INSTANTIATE_TEST_SUITE_P(
    Links, InputTagsSave,
    ::testing::Values(SaveCase{"TORVELNK", LinkMode::Off}, SaveCase{"TORVELNK", LinkMode::OnCancel},
                      SaveCase{"TORVELNK", LinkMode::OnOk}, SaveCase{"TORVEOPC", LinkMode::Off},
                      SaveCase{"TORVEOPC", LinkMode::OnCancel},
                      SaveCase{"TORVEOPC", LinkMode::OnOk}, SaveCase{"TORVEDDE", LinkMode::Off},
                      SaveCase{"TORVEDDE", LinkMode::OnCancel},
                      SaveCase{"TORVEDDE", LinkMode::OnOk}));

TEST_F(InputTagsSave, WithoutQueueEntryNothingIsSwitchedOff) {
  InputTagsScreen& s = Open("TORVELNK", "ON");
  // With no entry selected there is none to switch off, so although the link was turned on no
  // question is expected, the library is not stopped, and the file is still written.
  S().Queue.SelectEntry(-1);
  const std::vector<std::string> queueBefore = QueueLines();
  TypeBaseTag(s, "FIC1");
  ChooseMenu(s.mnuSave);
  EXPECT_EQ(QueueLines(), queueBefore);
  EXPECT_EQ(mainLink.stops, 0);
  EXPECT_NE(FileBytes(".tvf").find("\"FIC1\""), std::string::npos);
}

TEST_F(InputTagsSave, AnUnwritableFileKeepsTheChangesAndSaysSo) {
  InputTagsScreen& s = Open("TORVEOPC", "OFF");
  TypeBaseTag(s, "FIC1");
  const std::filesystem::path tvf = state.StartUp().OnlineDir / "PU01" / "PU01.tvf";
  // Puts a folder where the file should be. The subfolder keeps it from being empty, so the path
  // can neither be opened for writing nor replaced by a plain rename.
  std::filesystem::remove(tvf);
  std::filesystem::create_directories(tvf / "blocked");
  env.dialogs.ExpectMessageText(NotSavedText);
  ChooseMenu(s.mnuSave);
  EXPECT_TRUE(s.editing.TagDataChanged);
  const auto& names = plant.Config.LinkTagNames;
  EXPECT_EQ(std::find(names.begin(), names.end(), "FIC1.VH"), names.end()) << "no read-back";
}

// The cells refuse such a text when they are left; a suffix in memory that holds one is refused
// by the file's writer.
TEST_F(InputTagsSave, ATextTheFileCannotHoldKeepsTheChangesAndTheOldFile) {
  InputTagsScreen& s = Open("TORVEOPC", "OFF");
  ClickCell(s.cvGrid, 2, 1);
  // Expected before the keys are sent, since the message comes up while Return is leaving the
  // cell.
  env.dialogs.ExpectMessageText(std::string(CellTagNameText) +
                                "CV1 - VALIDITY HIGH LIMIT: " + QuoteOrCommaText);
  Type(s, "A\"B");
  Key(s, forms::key::Return);
  // The refused text stays to be corrected: Delete empties the cell.
  EXPECT_EQ(s.cvGrid.TextMatrix(2, 1), "A\"B");
  // Clears the refused text from the grid, so that the suffix set next is the only bad text the
  // save meets.
  Key(s, forms::key::Delete);
  EXPECT_EQ(s.cvGrid.TextMatrix(2, 1), "");
  // Set directly in memory, which passes by the check made on leaving a cell and lets the text get
  // as far as the writer.
  plant.Config.AttributeSuffixes[1] = "A\"B";
  const std::string before = FileBytes(".tvf");
  // Two messages are expected in turn, the writer's with the reason and then the screen's own that
  // nothing was saved.
  env.dialogs.ExpectMessageText(std::string(processlink::InterfaceWriteFailedText) + "5" +
                                online::OnlineCrLf + "The text of Validity High" +
                                " holds a double quote, a line end, a NUL or a Ctrl-Z");
  env.dialogs.ExpectMessageText(NotSavedText);
  ChooseMenu(s.mnuSave);
  EXPECT_TRUE(s.editing.TagDataChanged);
  EXPECT_EQ(FileBytes(".tvf"), before);
}

}  // namespace
}  // namespace torve::tags
