#pragma once
// The 74 calls on variable values: which table each reads and writes, its index class and how a
// SET tests and converts its value.

#include <span>
#include <string_view>
#include <vector>

#include "torve/scripting/ScriptModule.h"

namespace torve::scripting {

// True when `name` is one of the value calls.
bool IsValueCall(std::string_view name);

// Runs the GET or SET called `name`; false when no value call has that name.
bool RunValueCall(std::string_view name, ScriptTarget& target,
                  std::span<script::Value* const> args);

}  // namespace torve::scripting
