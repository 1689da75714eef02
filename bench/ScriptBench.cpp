// Benchmark of one run of a controller script: a generated text of about a thousand lines with
// loops over 40 CVs and 30 MVs that read and set values through a host object, Select Case and
// script functions (some 20,000 statements and 2,000 host calls per run). "Unchanged" runs the
// same text again, as every cycle does; "New" runs a text the engine has not seen, so each run
// also scans, parses and binds it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "torve/script/Engine.h"
#include "torve/ui/Clock.h"

namespace {

using torve::script::Value;

constexpr int kNumCv = 40;
constexpr int kNumMv = 30;
constexpr int kBlocks = 37;  // procedures, each one loop over the CVs or the MVs

// The real clocks; timers and waits are not used by a script run.
class SteadyClock : public torve::ui::Clock {
 public:
  torve::ui::WallTime Now() const override { return std::chrono::system_clock::now(); }
  std::chrono::steady_clock::time_point Monotonic() const override {
    return std::chrono::steady_clock::now();
  }
  void Wait(torve::ui::Milliseconds) override {}
  void ProcessEvents() override {}
  TimerId StartTimer(torve::ui::Milliseconds, std::function<void()>) override { return 0; }
  void StopTimer(TimerId) override {}
  void Post(std::function<void()>) override {}
};

// Value calls in the host's convention: (ix, Val1, ierr); a GET writes a number and 0.
class FakeController : public torve::script::HostObject {
 public:
  std::optional<int> FindMember(std::string_view name) const override {
    if (name == "GET_CVPV" || name == "GET_MVSP") return 0;
    if (name == "SET_CVLLIM") return 1;
    return std::nullopt;
  }
  void Invoke(int member, std::span<Value* const> args) override {
    ++calls;
    if (member == 0) *args[1] = Value::Single(static_cast<float>(args[0]->Number()) * 0.5f);
    *args[2] = Value::Integer(0);
  }
  long calls = 0;
};

std::string Block(int i) {
  const bool cv = i % 2 == 0;
  const std::string n = std::to_string(i);
  std::string b;
  b += "Sub Block" + n + "()\n";
  b += "  Dim ix, v, hi, lo, ierr, band, kind\n";
  b += std::string("  For ix = 1 To ") + (cv ? "NCV" : "NMV") + "\n";
  b += std::string("    Call ") + (cv ? "GET_CVPV" : "GET_MVSP") + "(ix, v, ierr)\n";
  b += "    hi = limits(ix) + " + n + "\n";
  b += "    lo = Clamp(v - 1, 0, hi)\n";
  b += "    If lo < 1 Then lo = 1\n";
  b += "    kind = ix Mod 3\n";
  b += "    Select Case kind\n";
  b += "      Case 0\n";
  b += "        band = lo * 2\n";
  b += "      Case 1\n";
  b += "        band = lo + hi\n";
  b += "      Case Else\n";
  b += "        band = hi - lo\n";
  b += "    End Select\n";
  b += "    If band > hi Then\n";
  b += "      moves(ix) = lo\n";
  b += "    Else\n";
  b += "      moves(ix) = band / 2\n";
  b += "    End If\n";
  if (cv) b += "    If ierr = 0 Then Call SET_CVLLIM(ix, moves(ix), ierr)\n";
  b += "    total = total + band\n";
  b += "  Next\n";
  b += "End Sub\n\n";
  return b;
}

std::string GeneratedScript() {
  std::string s = "Option Explicit\n";
  s += "Const NCV = " + std::to_string(kNumCv) + "\nConst NMV = " + std::to_string(kNumMv) + "\n";
  s += "Dim limits(40), moves(40), total, k\n\n";
  s += "Function Clamp(v, lo, hi)\n  If v < lo Then\n    Clamp = lo\n  ElseIf v > hi Then\n"
       "    Clamp = hi\n  Else\n    Clamp = v\n  End If\nEnd Function\n\n";
  for (int i = 0; i < kBlocks; ++i) s += Block(i);
  s += "total = 0\nFor k = 1 To NCV\n  limits(k) = k * 2.5\nNext\n";
  for (int i = 0; i < kBlocks; ++i) s += "Block" + std::to_string(i) + "\n";
  return s;
}

void RunScript(benchmark::State& state, bool newText) {
  SteadyClock clock;
  FakeController host;
  torve::script::Engine engine(clock);
  engine.SetLanguage("VBScript");
  engine.AddObject("share", host, true);
  const std::string text = GeneratedScript();
  // Two texts that differ in a comment: alternating between them makes every run a new text.
  const std::string texts[2] = {text, text + "' again\n"};
  if (engine.AddCode(text)) state.SkipWithError("the generated script fails");
  long runs = 0;
  host.calls = 0;
  for (auto _ : state) {
    const auto error = engine.ExecuteStatement(newText ? texts[++runs % 2] : text);
    if (error) state.SkipWithError(error->description.c_str());
  }
  state.counters["host_calls_per_run"] =
      static_cast<double>(host.calls) / static_cast<double>(state.iterations());
  state.counters["lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
}

void BM_ScriptUnchangedText(benchmark::State& state) {
  RunScript(state, false);
}
void BM_ScriptNewText(benchmark::State& state) {
  RunScript(state, true);
}

BENCHMARK(BM_ScriptUnchangedText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ScriptNewText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
