// The controller files' readings on lines far beyond their fields: the one reading of the tuning
// file on a CV values line of 65536 items, and the online program's tag and tuning readers on a tag
// line that goes on for 175 KB of commas after its fields and on that tuning file. An online read
// ends at its end or its first message (the scripted dialogs answer none). The figures must not
// grow with the items a line holds beyond its fields.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "torve/common/TuningLines.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/OnlineState.h"
#include "torve/online/TagModelFiles.h"
#include "torve/textio/Lines.h"

namespace {

namespace online = torve::online;

constexpr std::size_t kLineOfCommasBytes = 175 * 1024;
constexpr std::size_t kValuesLineItems = 65536;

const std::vector<std::string> kHeader{"\"GEN     \"", "\"2026/01/01\"", "\"00:00:00\""};

std::vector<std::string> TuningFileWithALongLine(std::size_t items) {
  std::vector<std::string> lines{"\"VERSION 5.6.3 \""};
  lines.insert(lines.end(), kHeader.begin(), kHeader.end());
  for (int p = 1; p <= 15; ++p) lines.push_back(std::to_string(4 * p) + ",100");
  lines.push_back("'CV1             ','NO  ', 0 ");
  std::string values = "1";
  values.reserve(2 * items);
  for (std::size_t k = 1; k < items; ++k) values += ",1";
  lines.push_back(values);
  return lines;
}

void BM_TuningFile64kItemLine(benchmark::State& state) {
  torve::common::TagTable tags;
  tags.NumCV = 1;
  tags.OutputNames[1] = "CV1             ";
  const auto lines = TuningFileWithALongLine(kValuesLineItems);
  for (auto _ : state) {
    auto read = torve::common::ReadTuningLines("GEN.tv3", lines, tags, 60,
                                               torve::common::BlockOrder::InTableOrder);
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_TuningFile64kItemLine)->Unit(benchmark::kMillisecond);

std::vector<std::string> TagFileWithALineOfCommas() {
  std::vector<std::string> lines = kHeader;
  lines.push_back("1,0,1,15,10");
  lines.push_back(
      "'MV1             ','MV1 description           ','X',' ',' ',' ','X',' ',' ',0000.000,"
      "0001.000,'NONE'," +
      std::string(kLineOfCommasBytes, ','));
  lines.push_back(
      "'CV1             ','CV1 description           ',' ',' ',' ',' ',' ','X',' ',0000.000,"
      "0001.000,'NONE',");
  lines.push_back("'CV1             ',");
  lines.push_back("'kg/h'");
  lines.push_back("'degC'");
  return lines;
}

// An online folder holding controller GEN with one file, and the state and context that read it.
class OnlineController {
 public:
  OnlineController(const std::string& extension, const std::vector<std::string>& lines) {
    {
      auto values = state.StartUp();
      values.OnlineDir = temp_ / "online";
      values.OfflineDir = temp_ / "offline";
      state.TakeStartUp(values);
    }
    std::filesystem::create_directories(state.StartUp().OnlineDir / "GEN");
    std::filesystem::create_directories(state.StartUp().OfflineDir);
    temp_.Put(std::filesystem::path("online/GEN") / ("GEN" + extension),
              torve::textio::JoinLines(lines));
    context = online::MakeContext(state.StartUp().OnlineDir, "GEN", 1);
    context.Tags.NumTags = context.Tags.NumCV = 1;
    context.Tags.OutputNames[1] = "CV1             ";
  }

  // Runs `read` up to its end or the first message it shows.
  template <typename Read>
  void ReadOnce(Read read) {
    try {
      read(state, context);
    } catch (const torve::ui::UnexpectedDialog&) {
    }
  }

  online::OnlineState state;
  online::ControllerContext context;

 private:
  torve::fs::testing::TempFolder temp_;
};

void BM_OnlineTagFileLineOfCommas175KB(benchmark::State& state) {
  torve::forms::testing::EnsureApplication();
  torve::forms::testing::TestEnvironment env;
  OnlineController controller(".tv1", TagFileWithALineOfCommas());
  for (auto _ : state) controller.ReadOnce(online::ReadTagFile);
}
BENCHMARK(BM_OnlineTagFileLineOfCommas175KB)->Unit(benchmark::kMillisecond);

void BM_OnlineTuningFile64kItemLine(benchmark::State& state) {
  torve::forms::testing::EnsureApplication();
  torve::forms::testing::TestEnvironment env;
  OnlineController controller(".tv3", TuningFileWithALongLine(kValuesLineItems));
  for (auto _ : state) {
    controller.context.Gates.Tuning.reset();  // read the file again, as a changed one
    controller.ReadOnce(online::ReadTuningFile);
  }
}
BENCHMARK(BM_OnlineTuningFile64kItemLine)->Unit(benchmark::kMillisecond);

}  // namespace
