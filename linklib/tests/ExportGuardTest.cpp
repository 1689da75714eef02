// Every export of the library with an OPC client that throws instead of failing with a result:
// the export gives its refusal, the reason is in the diagnostic log, nothing crosses to the host,
// and the host's timer and the other exports go on.

#include <functional>

#include "LinkFixture.h"

namespace torve::linklib::testing {
namespace {

using link::ItemRead;
using link::OpcVariant;

struct ExportCase {
  const char* name;
  std::function<double(LinkCore&)> call;
  double result;  // what the export gives
  // The export calls the client of a started link, so its failure is logged; the others are
  // called on a link only initialised (a start waits 2.5 s).
  bool reachesClient;
};

void PrintTo(const ExportCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<ExportCase> ExportCases() {
  static float values[2];
  static std::int32_t flags[2];
  static const float writes[1] = {4.0f};
  return {
      {"START_COMMUNICATIONS", [](LinkCore& c) { return c.StartCommunications(); }, 0, true},
      {"STOP_COMMUNICATIONS", [](LinkCore& c) { return c.StopCommunications(); }, 0, true},
      {"INITIALIZE",
       [](LinkCore& c) { return c.Initialize("TEST", -1, 1, -1, "opc.tcp://plant", "", "T", ""); },
       0, true},
      {"READ_VALUE_LIST", [](LinkCore& c) { return c.ReadValueList(values); }, 0, true},
      // The writes wait on the server away from the host's thread: the export has done its part.
      {"WRITE_VALUE", [](LinkCore& c) { return c.WriteValue("W1", 2.0f); }, 1, true},
      {"WRITE_VALUE_LIST", [](LinkCore& c) { return c.WriteValueList(writes); }, 1, true},
      {"ADD_TAG", [](LinkCore& c) { return c.AddTag(2, "W1", 2); }, 1, false},
      {"SET_FREQUENCY", [](LinkCore& c) { return c.SetFrequency(30); }, 1, false},
      {"READ_VALUE", [](LinkCore& c) { return c.ReadValue("R1"); }, 0, false},
      {"READ_UPDATED_LIST", [](LinkCore& c) { return c.ReadUpdatedList(flags); }, 1, false},
      {"READ_PERCENT", [](LinkCore& c) { return c.ReadPercent(); }, 0, false},
      {"DEBUG", [](LinkCore& c) { return c.Debug("note"); }, 0, false},
      {"DEBUG_MODE", [](LinkCore& c) { return c.DebugMode(0); }, 0, false},
      {"ATTACH_HOST", [](LinkCore& c) { return c.AttachHost(nullptr); }, 1, false},
  };
}

class ExportGuard : public LinkFixture, public ::testing::WithParamInterface<ExportCase> {
 protected:
  ExportGuard() { Make(); }

  // An initialised link of two read tags and one write tag.
  void InitLink() {
    ASSERT_EQ(Init(2, 1, -1, "opc.tcp://plant", "", "T", ""), 1);
    AddTags({"R1", "R2", "W1"});
    StartLogging();
  }
  // The same started, the read tags with good values, the write tag's type given by the server.
  void StartLink() {
    opc->SetValue("R1", {OpcVariant::Double(1.5), link::kQualityGood, true});
    opc->SetValue("R2", {OpcVariant::Double(2.5), link::kQualityGood, true});
    opc->SetValue("W1", {OpcVariant::Double(0), link::kQualityGood, true});
    InitLink();
    ASSERT_EQ(core->StartCommunications(), 1);
    Pump(1);
  }

  bool Logged(const std::string& text) const {
    const std::vector<std::string> texts = LoggedTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_P(ExportGuard, AClientThatThrowsGivesTheRefusalAndALoggedReason) {
  const ExportCase& c = GetParam();
  if (c.reachesClient) {
    StartLink();
  } else {
    InitLink();
  }
  opc->ThrowFrom("*");
  double result = -7;
  EXPECT_NO_THROW(result = c.call(*core));
  EXPECT_EQ(result, c.result);
  core->WaitForOpcCalls();
  Pump(1);
  const std::string line = std::string(c.name) + " failed: the client threw from ";
  const std::vector<std::string> texts = LoggedTexts();
  const bool logged = std::any_of(texts.begin(), texts.end(),
                                  [&](const std::string& text) { return text.starts_with(line); });
  EXPECT_EQ(logged, c.reachesClient);
  // The host goes on: its timer ticks (and meets the throwing client too), another export answers.
  EXPECT_NO_THROW(Pump(30000));
  EXPECT_EQ(core->Debug("after"), 0);
}

INSTANTIATE_TEST_SUITE_P(Exports, ExportGuard, ::testing::ValuesIn(ExportCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportGuard, AConnectThatThrowsEndsTheStartWithItsReason) {
  opc->ThrowFrom("Connect");
  InitLink();
  EXPECT_EQ(core->StartCommunications(), 0);
  EXPECT_TRUE(Logged("START_COMMUNICATIONS failed: the client threw from Connect"));
  EXPECT_NO_THROW(Pump(30000));
  // The library stays initialised: the stop acts.
  EXPECT_EQ(core->StopCommunications(), 1);
}

TEST_F(ExportGuard, TheTimerTickOfAClientThatThrowsIsLoggedAndTheTimerGoesOn) {
  StartLink();
  opc->ThrowFrom("IsConnected");
  EXPECT_NO_THROW(Pump(kStartPeriodMs));
  EXPECT_TRUE(Logged("supervision tick failed: the client threw from IsConnected"));
  StartLogging();
  EXPECT_NO_THROW(Pump(kStartPeriodMs));
  EXPECT_TRUE(Logged("supervision tick failed: the client threw from IsConnected"));
}

}  // namespace
}  // namespace torve::linklib::testing
