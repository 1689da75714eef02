#include "torve/common/ModelData.h"

namespace torve::common {

void ModelData::ClearPairs() {
  for (auto& cv : ModelParams) {
    for (auto& pair : cv) pair.fill(0.0f);
  }
  for (auto& cv : ModelSource) cv.fill(' ');
}

}  // namespace torve::common
