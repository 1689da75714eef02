/*
 * Maps the names a script uses to positions in ScriptCalls() and runs the call at such a position
 * on the target that reach_ supplies.
 */
#include "torve/scripting/ScriptHost.h"

#include "torve/common/Text.h"
#include "torve/scripting/ScriptCalls.h"

namespace torve::scripting {

std::optional<int> ScriptHost::FindMember(std::string_view name) const {
  // Only the script's name is upper-cased, so a table name with a lower-case letter would never
  // match.
  const std::string wanted = common::ToUpper(name);
  const auto& calls = ScriptCalls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (wanted == calls[i].name) return static_cast<int>(i);
  }
  return std::nullopt;
}

void ScriptHost::Invoke(int member, std::span<script::Value* const> args) {
  reach_([&](ScriptTarget& target) { RunScriptCall(member, target, args); });
}

}  // namespace torve::scripting
