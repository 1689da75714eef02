#pragma once
// A controller PU01 with 2 MVs, 3 CVs and 1 DV as the displayed controller, 2 misc tags, and a
// script runtime whose engines run under a clock that moves 1 ms each time it is read, so that a
// script that never ends overruns its budget in virtual time.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ControllerFixture.h"
#include "torve/script/HostObject.h"
#include "torve/scripting/ScriptRuntime.h"
#include "torve/ui/VirtualClock.h"

namespace torve::scripting::testing {

class SteppingClock : public ui::VirtualClock {
 public:
  std::chrono::steady_clock::time_point Monotonic() const override {
    extra_ += std::chrono::milliseconds(1);
    return VirtualClock::Monotonic() + extra_;
  }

 private:
  mutable std::chrono::steady_clock::duration extra_{};
};

// A host object "probe" whose member Keep records the values a script passes it.
class Probe : public script::HostObject {
 public:
  std::optional<int> FindMember(std::string_view name) const override;
  void Invoke(int member, std::span<script::Value* const> args) override;
  std::vector<script::Value> kept;
};

// "Integer 2", "Single 1.5", "String Z", "Boolean True", "Empty", "Null".
std::string Describe(const script::Value& v);

class ScriptFixture : public online::testing::ControllerFixture {
 protected:
  ScriptFixture();

  const online::ControllerContext& c() const { return state.Displayed(); }
  // Sets the displayed controller's tables up as the test needs them.
  template <class Edit>
  void Arrange(Edit&& edit) {
    online::testing::EditDisplayed(state, std::forward<Edit>(edit));
  }
  // Runs `text` as the top-level code of a new engine of the runtime with "probe" added; the
  // values passed to Keep are in probe.kept. Returns the error, if any.
  std::optional<script::ScriptError> Run(const std::string& text);
  // Writes the script file of `kind` for PU01 with its status line, a date line and `text`.
  void PutScript(ScriptKind kind, const std::string& text, bool on = true);
  std::string ScriptFileBytes(ScriptKind kind) const;

  SteppingClock engineClock;
  ScriptRuntime runtime{state, {}, &engineClock};
  Probe probe;
  std::vector<std::string> statuses;  // what the status label showed
  int miscTags = 2;
};

}  // namespace torve::scripting::testing
