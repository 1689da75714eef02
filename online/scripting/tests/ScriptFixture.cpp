/*
 * Sets up the controller of the script tests and runs scripts against it. The constructor loads
 * the display and connects the runtime's hooks to the fixture's own members, so a test can change
 * miscTags or read statuses later. Run builds a fresh engine each time and gathers what the script
 * passes to Keep, while PutScript and ScriptFileBytes write and read PU01's script files on disk.
 */
#include "ScriptFixture.h"

#include "torve/processlink/PlantLink.h"
#include "torve/script/Conversions.h"
#include "torve/scripting/ScriptFile.h"

namespace torve::scripting::testing {

std::optional<int> Probe::FindMember(std::string_view name) const {
  if (name == "Keep") return 0;
  return std::nullopt;
}

void Probe::Invoke(int, std::span<script::Value* const> args) {
  for (script::Value* v : args) kept.push_back(*v);
}

std::string Describe(const script::Value& v) {
  std::string text = script::TypeName(v);
  if (v.IsEmpty() || v.IsNull()) return text;
  return text + " " + script::ToText(v);
}

ScriptFixture::ScriptFixture() {
  SetTags(2, 3, 1);
  state.Display.Load(context);
  runtime.MiscTagCount = [this] { return miscTags; };
  // The link keeps a script's misc tag value, as the program has it.
  runtime.SetMiscTag = [this](int tag, float value) {
    processlink::KeepScriptMiscTag(state.MiscTags, tag, value);
  };
  runtime.ShowStatus = [this](const std::string& text) { statuses.push_back(text); };
}

std::optional<script::ScriptError> ScriptFixture::Run(const std::string& text) {
  // Only the engine and the kept values start afresh; the state and the script memory carry over
  // between runs within one test.
  probe.kept.clear();
  auto engine = runtime.NewEngine();
  if (auto error = engine->AddObject("probe", probe, true)) return error;
  return engine->AddCode(text);
}

void ScriptFixture::PutScript(ScriptKind kind, const std::string& text, bool on) {
  const std::string suffix = kind == ScriptKind::Pre ? "_Pre.scp" : "_Post.scp";
  temp.Put(std::filesystem::path("online/PU01") / ("PU01" + suffix),
           scripting::ScriptFileBytes(kind, on, "2026/03/05 08:00:00", text));
}

std::string ScriptFixture::ScriptFileBytes(ScriptKind kind) const {
  const std::string suffix = kind == ScriptKind::Pre ? "_Pre.scp" : "_Post.scp";
  return temp.Get(std::filesystem::path("online/PU01") / ("PU01" + suffix));
}

}  // namespace torve::scripting::testing
