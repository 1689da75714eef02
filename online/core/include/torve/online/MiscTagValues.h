#pragma once
// The plant's miscellaneous history values (1..MaxMiscTags), which the link keeps and alone sets:
// its read pass (online/processlink, LinkValueMapping.cpp) takes them from the plant, and a
// script's SET_MISCTAG asks the link to keep its value of one (processlink::KeepScriptMiscTag),
// which the link then writes to the plant. The history records, the link's output and the scripts'
// GET_MISCTAG read them through the const calls.

#include <array>
#include <cstddef>

#include "torve/common/MiscHistoryTags.h"

namespace torve::online {

class MiscTagValues {
 public:
  // The values by tag number; element 0 is unused.
  const std::array<float, common::MaxMiscTags + 1>& All() const { return values_; }
  float Value(int i) const { return values_[At(i)]; }

  // Tag i's value, from the plant or a script.
  void Set(int i, float value) { values_[At(i)] = value; }

 private:
  static std::size_t At(int i) { return static_cast<std::size_t>(i); }

  std::array<float, common::MaxMiscTags + 1> values_{};
};

}  // namespace torve::online
