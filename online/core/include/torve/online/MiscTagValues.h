#pragma once
// The plant's miscellaneous history values (1..MaxMiscTags), which the link keeps: its read pass
// (online/link, LinkValueMapping.cpp) takes them from the plant, and a script sets one through its
// host object's SET_MISCTAG for the link to write back. The history records, the link's output
// and the scripts' GET_MISCTAG read them through the const calls.

#include <array>
#include <cstddef>

#include "torve/common/MiscHistoryTags.h"

namespace torve::online {

class MiscTagValues {
 public:
  // The values by tag number; element 0 is unused.
  const std::array<float, common::MaxMiscTags + 1>& All() const { return values_; }
  float Value(int i) const { return values_[At(i)]; }

  // The plant's value of tag i, read by the link.
  void TakeFromPlant(int i, float value) { values_[At(i)] = value; }
  // A script sets tag i's value, which the link then writes to the plant.
  void SetByScript(int i, float value) { values_[At(i)] = value; }

 private:
  static std::size_t At(int i) { return static_cast<std::size_t>(i); }

  std::array<float, common::MaxMiscTags + 1> values_{};
};

}  // namespace torve::online
