#pragma once
// The host object "share": the 96 calls of ScriptCalls(), each handed to its ScriptModule routine
// for the controller the runtime names.

#include <functional>

#include "torve/script/HostObject.h"
#include "torve/scripting/ScriptModule.h"

namespace torve::scripting {

class ScriptHost : public script::HostObject {
 public:
  // Runs a call on what it acts on, handed to it as a target.
  using Reach = std::function<void(const std::function<void(ScriptTarget&)>& call)>;
  // `reach` hands each call its target.
  explicit ScriptHost(Reach reach) : reach_(std::move(reach)) {}

  std::optional<int> FindMember(std::string_view name) const override;
  void Invoke(int member, std::span<script::Value* const> args) override;

 private:
  Reach reach_;
};

}  // namespace torve::scripting
