#include "Torventx.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string_view>

#include "run/RunController.h"
#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"

namespace torve::library {
namespace {

// The data area lives as long as the library is loaded.
ControllerCommon& DataArea() {
  static const std::unique_ptr<ControllerCommon> area = CreateControllerCommon();
  return *area;
}

// Leading blanks removed and as many blanks appended.
template <int N>
FixedText<N> LeftJustified(const char* text) {
  std::string_view s(text, N);
  const std::size_t lead = std::min(s.find_first_not_of(' '), s.size());
  return FixedText<N>(s.substr(lead));
}

FixedText<2> PlatformCodeName(ControllerCommon& cc) {
  cc.PLATFORM_CODE = 1;
  if (cc.PLATFORM == "HP") cc.PLATFORM_CODE = 2;
  else if (cc.PLATFORM == "AX") cc.PLATFORM_CODE = 3;
  else if (cc.PLATFORM == "  ") cc.PLATFORM_CODE = 4;
  constexpr std::string_view kNames[] = {"PC", "HP", "AX", "  "};
  return FixedText<2>(kNames[cc.PLATFORM_CODE - 1]);
}

template <int Rows>
void CopyBlock(const Table2<float, Rows, 3>& block, int count, float* out) {
  const int n = std::clamp(count, 0, Rows);
  for (int row = 1; row <= 3; ++row) {
    float* line = out + (row - 1) * Rows;
    std::fill(line, line + Rows, 0.0f);
    for (int v = 1; v <= n; ++v) line[v - 1] = block(v, row);
  }
}

}  // namespace
}  // namespace torve::library

extern "C" __attribute__((visibility("default"))) void TORVENTX(
    const char* name8, const char* command8, const char* startMode8, const char* platform2,
    std::int32_t mode, std::int32_t /*callerTime*/, std::int32_t interval, const char* version8,
    float* mvBlock90, float* cvBlock120, std::int32_t* status) {
  using namespace torve::library;
  ControllerCommon& cc = DataArea();
  try {
    cc.CALL_NAME = LeftJustified<8>(name8);
    cc.RUN_COMMAND = LeftJustified<8>(command8);
    cc.START_MODE = Name8(std::string_view(startMode8, 8));
    cc.PLATFORM = LeftJustified<2>(platform2);
    const FixedText<2> platform = PlatformCodeName(cc);
    LibraryContext ctx;
    ctx.folder = std::filesystem::current_path();
    RUN_CONTROLLER(cc, ctx, platform, mode, interval, Name8(std::string_view(version8, 8)));
  } catch (...) {
    // Nothing may cross the export: a failure no routine reports (no current folder, no memory)
    // ends the call as a run whose results could not be produced.
    cc.RESULT_CODE = kErrorFinalValuesNotWritten;
  }
  *status = cc.RESULT_CODE;
  CopyBlock(cc.MV_RESULT_BLOCK, cc.NMV, mvBlock90);
  CopyBlock(cc.CV_RESULT_BLOCK, cc.NCV, cvBlock120);
}
