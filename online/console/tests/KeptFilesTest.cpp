// What the online program keeps as the engineer left it while the main window's timers run: a
// controller file that names another controller, and a queue edited by hand that no longer names
// the displayed controller.

#include <gtest/gtest.h>

#include <chrono>

#include "CycleFixture.h"
#include "torve/online/Messages.h"
#include "torve/online/ServiceNotes.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {
namespace {

using namespace std::chrono_literals;

class KeptFilesTest : public CycleFixture {
 protected:
  KeptFilesTest() { InstallCycles(hooks, solver); }
  std::string Bytes(const std::filesystem::path& path) const {
    return temp.Get(std::filesystem::relative(path, temp.path()).string());
  }
  void PutBytes(const std::filesystem::path& path, const std::string& bytes) {
    temp.Put(std::filesystem::relative(path, temp.path()).string(), bytes);
  }
};

struct ForeignFileCase {
  const char* extension;
  std::size_t nameLine;  // 0-based line of the controller's name
};

class ForeignFileTest : public KeptFilesTest,
                        public ::testing::WithParamInterface<ForeignFileCase> {};

// A tuning or process-data file naming another controller is said once at the window's load;
// neither its data nor the fresh defaults are written over it by the passes. Once it names this
// controller again it is taken and written as before.
TEST_P(ForeignFileTest, IsNeverWrittenOverWithDefaults) {
  const ForeignFileCase& c = GetParam();
  PutRunnable("PU01");
  const std::filesystem::path path = FileOf("PU01", c.extension);
  std::vector<std::string> lines = textio::SplitLines(Bytes(path));
  lines[c.nameLine] = "\"OTHER   \"";
  PutBytes(path, textio::JoinLines(lines));
  const std::string engineers = Bytes(path);
  env.dialogs.ExpectMessage({online::OnlineTitle, common::NameMismatchInFileText + path.string(),
                             ui::Icon::Stop, ui::Buttons::OK});
  Start("PU01", {"\"PU01\",0,0,1,20"});
  env.Advance(45s);
  EXPECT_EQ(Bytes(path), engineers);
  ASSERT_EQ(online::ServiceNoteLines(S()).size(), 1u);
  EXPECT_EQ(online::ServiceNoteLines(S())[0], path.string() + online::ForeignFileNote);

  lines[c.nameLine] = "\"PU01    \"";
  PutBytes(path, textio::JoinLines(lines));
  env.Advance(25s);
  EXPECT_NE(Bytes(path), textio::JoinLines(lines));  // written by the passes again
  EXPECT_TRUE(online::ServiceNoteLines(S()).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignFileTest,
                         ::testing::Values(ForeignFileCase{".tv3", 1}, ForeignFileCase{".tv4", 0}));

// The displayed controller taken out of the queue by hand: said once in the banner (no box, no
// exit question every pass), the other entries still served, and the hand-edited queue kept.
TEST_F(KeptFilesTest, ADisplayedControllerLeftOutOfTheQueueIsSaidOnceAndTheEditKept) {
  PutRunnable("PU01");
  PutRunnable("PU02");
  Start("PU01", {"\"PU01\",0,0,1,20", "\"PU02\",0,0,1,20"});
  env.Advance(6s);
  PutQueue({"0", "\"PU01\"", "\"PU02\",1,0,1,30", "\"PU03\",0,0,1,40"});
  env.Advance(60s);
  const std::string said = "Controller Name PU01    Not Found In\n\rOnline Queue File";
  EXPECT_EQ(online::ServiceNoteLines(S()), std::vector<std::string>{said});
  ASSERT_FALSE(solver.calls.empty());
  EXPECT_EQ(solver.calls[0].call.name, "PU02    ");
  const std::vector<std::string> queue = QueueLines();
  ASSERT_EQ(queue.size(), 4u);
  EXPECT_EQ(queue[1], "\"PU01    \"");
  EXPECT_EQ(queue[2].substr(0, 12), "\"PU02    \",0");
  EXPECT_EQ(queue[3], "\"PU03    \",0,0,1,40");
}

}  // namespace
}  // namespace torve::console::testing
