// The one reading of the tuning file on a file whose CV values line holds 65536 items: refused at
// that line, in a time that does not grow with the items the line holds beyond its field's count.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "torve/common/TuningLines.h"

namespace {

std::vector<std::string> TuningFileWithALongLine(std::size_t items) {
  std::vector<std::string> lines{"\"VERSION 5.6.3 \"", "\"GEN     \"", "\"2026/01/01\"",
                                 "\"00:00:00\""};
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
  const auto lines = TuningFileWithALongLine(65536);
  for (auto _ : state) {
    auto read = torve::common::ReadTuningLines("GEN.tv3", lines, tags, 60,
                                               torve::common::BlockOrder::InTableOrder);
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_TuningFile64kItemLine)->Unit(benchmark::kMillisecond);

}  // namespace
