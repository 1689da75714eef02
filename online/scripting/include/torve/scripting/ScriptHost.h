#pragma once
// The host object "share": the 96 calls of ScriptCalls(), each handed to its ScriptModule routine
// for the controller the runtime names.

#include <functional>

#include "torve/script/HostObject.h"
#include "torve/scripting/ScriptModule.h"

namespace torve::scripting {

class ScriptHost : public script::HostObject {
 public:
  // `target` gives, at each call, what the call acts on.
  explicit ScriptHost(std::function<ScriptTarget()> target) : target_(std::move(target)) {}

  std::optional<int> FindMember(std::string_view name) const override;
  void Invoke(int member, std::span<script::Value* const> args) override;

 private:
  std::function<ScriptTarget()> target_;
};

}  // namespace torve::scripting
