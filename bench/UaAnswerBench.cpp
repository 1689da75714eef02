// Benchmark of what one Publish answer as large as the OPC UA client accepts (16 MB of the
// smallest value changes) costs to decode: the time, and the peak of the resident memory above
// what it was before, as the counter peak_MB. The client refuses such an answer once its changes
// pass the budget of one answer.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "FloodedAnswers.h"
#include "ua/Channel.h"
#include "ua/Services.h"

namespace {

// A kB figure of /proc/self/status ("VmRSS", "VmHWM").
double StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  }
  return 0;
}

void BM_UaPublishAnswerOf16MB(benchmark::State& state) {
  using namespace torve::link;
  ua::BinaryWriter out;
  testing::WritePublishFlood(out, ua::ChannelSettings{}.maxMessageSize);
  const std::vector<std::uint8_t> answer = out.Take();
  double peakMb = 0;
  for (auto _ : state) {
    // The peak is measured from here: writing 5 sets the high-water mark to the memory in use.
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = StatusKb("VmRSS");
    try {
      ua::BinaryReader in(answer, ua::DecodeLimits{});
      benchmark::DoNotOptimize(ua::ReadPublish(in));
    } catch (const ua::DecodeError&) {
      // Refused: what it cost up to the refusal is the figure.
    }
    peakMb = std::max(peakMb, (StatusKb("VmHWM") - before) / 1024);
  }
  state.counters["answer_MB"] = static_cast<double>(answer.size()) / (1 << 20);
  state.counters["peak_MB"] = peakMb;
}
BENCHMARK(BM_UaPublishAnswerOf16MB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
