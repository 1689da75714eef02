#pragma once
// An object of the host program that scripts call: its members are procedures whose arguments
// the script passes by reference.

#include <optional>
#include <span>
#include <string_view>

#include "torve/script/Value.h"

namespace torve::script {

class HostObject {
 public:
  virtual ~HostObject() = default;

  // The id of the member called `name` (compared without regard to case), or nothing when the
  // object has no such member. Asked when a script naming it is compiled.
  virtual std::optional<int> FindMember(std::string_view name) const = 0;

  // Runs member `member` with the script's arguments. Each pointer is the script's own variable
  // or array element when the script passed one, else a temporary that is dropped after the
  // call; the member may write any of them with any value. The pointers are valid only during the
  // call and are never null. A member makes the call fail in the script by throwing RunError.
  virtual void Invoke(int member, std::span<Value* const> args) = 0;
};

}  // namespace torve::script
