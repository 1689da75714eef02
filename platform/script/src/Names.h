#pragma once
// Names compare without regard to case: one lower-case key per name.

#include <string>
#include <string_view>

namespace torve::script {

std::string LowerName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

}  // namespace torve::script
