#include "EngineState.h"

#include "Names.h"

namespace torve::script {

int EngineState::Intern(std::string_view name) {
  auto [it, added] = globalIndex.emplace(LowerName(name), static_cast<int>(globals.size()));
  if (added)
    globals.push_back(GlobalSymbol{std::string(name), GlobalSymbol::Kind::Undefined, {}, {}});
  return it->second;
}

int EngineState::Find(std::string_view name) const {
  const auto it = globalIndex.find(LowerName(name));
  return it == globalIndex.end() ? -1 : it->second;
}

}  // namespace torve::script
