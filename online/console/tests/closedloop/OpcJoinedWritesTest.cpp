// A control pass whose moves join those of the pass before while they still wait to be sent is
// judged by the answers to its own writes only. The server answers every write 4.4 s late and
// refuses the first MV's setpoint (a node it keeps read-only), which the link writes while the
// plant has that MV in computer mode. A run found refused between passes is followed by its
// watchdog, status and factor, writes of their own sent one after another: the next pass's moves
// wait behind them past the 10 s that pass is waited for. The pass after it, with the MV out of
// computer mode, writes no setpoint, and its moves join the waiting ones, to go to the server in
// one request with the refused setpoint. The plant stands behind the OPC UA test server, 5 s
// periods.

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SecuredOpcFixture.h"
#include "torve/common/Text.h"
#include "torve/online/MovesNotSent.h"

namespace torve::console::testing {
namespace {

using link::testing::TestServer;
using ::testing::ElementsAre;
using ::testing::Gt;
using ::testing::Pair;

constexpr int JoinPeriod = 5;           // seconds: the run period, the link period and the tick
constexpr int WriteAnswerMs = 4400;     // inside the 5 s call limit; three such writes in a row
                                        // outlast the 10 s by over a second
constexpr char RefusedMv[] = "FIC100";  // SHELL's first MV
constexpr int ModeColumn = 13;          // the block column of an MV's mode request
constexpr int ComputerRequest = 1;      // the mode request that puts the MV in computer mode
constexpr int DcsRequest = 0;           // no request: the MV is the DCS's
constexpr char StatusTag[] = "ABORT";   // the plant's items of a run's status and service factor
constexpr char FactorTag[] = "SERVFAC";

std::string SetpointTag() {
  return std::string(RefusedMv) + ".SP";
}
std::string ModeTag() {
  return std::string(RefusedMv) + ".MODE";
}

class OpcJoinedWritesTest : public SecuredOpcFixture {
 protected:
  OpcJoinedWritesTest() : SecuredOpcFixture(JoinPeriod, JoinPeriod) {}

  void SetUp() override {
    if (const std::string why = TestServer::WhyUnavailable(); !why.empty()) GTEST_SKIP() << why;
    serverOptions.tags = {{SetpointTag(), "Double", true},
                          {ModeTag(), "Double"},
                          {StatusTag, "Double"},
                          {FactorTag, "Double"}};
    StartSecured("TORVEOPC", [](processlink::DcsTagConfig& c) {
      c.InputDcsTags[1][ModeColumn] = ModeTag();
      c.InitRequestCodes[1] = ComputerRequest;
      c.AbortCodeTag = StatusTag;
      c.ServiceFactorTag = FactorTag;
    });
    ASSERT_EQ(MvName(1), RefusedMv);
    parts->hooks.ControlPass = [inner = parts->hooks.ControlPass, this](OnlineMainWindow& w) {
      const std::size_t lists = recorder->lists.size();
      inner(w);
      if (watching_) NotePass(lists);
    };
    StartControlling();
  }

  // What one control pass did: whether the plant was told, since the pass before, that a run's
  // moves were not carried; whether it wrote its moves and the MV's setpoint among them; the
  // records kept after it.
  struct Pass {
    bool toldNotCarried = false;
    bool moved = false;
    bool wroteSetpoint = false;
    std::vector<std::pair<double, double>> records;
  };

  void NotePass(std::size_t listsBefore) {
    Pass pass;
    for (std::size_t k = singlesNoted_; k < recorder->singles.size(); ++k) {
      pass.toldNotCarried = pass.toldNotCarried || NumberOf(recorder->singles[k].second) ==
                                                       double{online::OutputsNotCarriedStatus};
    }
    singlesNoted_ = recorder->singles.size();
    pass.moved = recorder->lists.size() > listsBefore;
    if (pass.moved) {
      const auto& values = recorder->lists.back().values;
      pass.wroteSetpoint = NumberOf(values.at(setpointSlot_)).has_value();
    }
    pass.records = RecordsKept();
    // A pass whose moves, the setpoint among them, wait behind the status writes made for the run
    // before: the plant takes the MV out of computer mode, so that the next pass writes no
    // setpoint while its moves join these.
    if (!waitingPass_ && pass.toldNotCarried && pass.wroteSetpoint) {
      waitingPass_ = passes_.size();
      modeSwitched_ = server->SetValue(ModeTag(), DcsRequest);
    }
    passes_.push_back(std::move(pass));
  }

  // The records a pass added to those kept after the pass before it.
  std::vector<std::pair<double, double>> RecordsAddedBy(std::size_t pass) const {
    const auto& before = passes_.at(pass - 1).records;
    const auto& after = passes_.at(pass).records;
    return {after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()};
  }

  bool watching_ = false;
  std::size_t singlesNoted_ = 0;
  std::size_t setpointSlot_ = 0;
  std::vector<Pass> passes_;
  std::optional<std::size_t> waitingPass_;
  bool modeSwitched_ = false;
};

TEST_F(OpcJoinedWritesTest, APassWhoseMovesJoinThoseOfThePassBeforeIsJudgedByItsOwnWrites) {
  Run(12 * JoinPeriod);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  setpointSlot_ = WriteSlot(SetpointTag());
  ASSERT_GT(setpointSlot_, 0u);

  // The plant's own session would wait on the slow writes too: it rests meanwhile.
  beforeEachSecond = {};
  ASSERT_TRUE(server->DelayAnswers({{"Write", WriteAnswerMs}}));
  ASSERT_TRUE(server->SetValue(ModeTag(), ComputerRequest));
  singlesNoted_ = recorder->singles.size();
  watching_ = true;
  const auto judged = [&] { return waitingPass_ && passes_.size() >= *waitingPass_ + 3; };
  for (int s = 0; s < 16 * JoinPeriod && !judged(); ++s) RunInRealTime(1);
  watching_ = false;
  ASSERT_TRUE(server->DelayAnswers({}));
  ASSERT_TRUE(waitingPass_.has_value()) << "no pass's moves waited behind the status writes";
  ASSERT_TRUE(modeSwitched_);
  ASSERT_TRUE(judged()) << "the passes after the waiting moves did not run";

  const std::size_t waiting = *waitingPass_, joining = waiting + 1;
  ASSERT_TRUE(passes_[joining].moved);
  ASSERT_FALSE(passes_[joining].wroteSetpoint) << "the MV was still in computer mode";
  // The waiting moves were still unsent when the joining pass began: their run is judged
  // without control, having no answer by then.
  EXPECT_THAT(RecordsAddedBy(joining),
              ElementsAre(Pair(double{online::OutputsNotCarriedStatus}, 0.0)));
  // The refused setpoint was the waiting run's: the joining run, whose own writes the server
  // took, is recorded as control.
  EXPECT_THAT(RecordsAddedBy(joining + 1), ElementsAre(Pair(0.0, Gt(0.0))));
}

}  // namespace
}  // namespace torve::console::testing
