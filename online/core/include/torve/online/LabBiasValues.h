#pragma once
// The lab-sample bias of the displayed controller's CVs (1..40) and the mark that a lab update
// ran, owned by the lab-bias update (LabBias.h, LabBias.cpp), which sets a CV's bias from a new
// lab sample. The online core changes them through the calls below, each named for what happened:
// the predictions were reset, the plant's values came in without the lab update, the lab option
// was changed, the link carried the mark, the program starts. The other modules read the biases
// (the grids, the lab-model frame) and ask the lab-bias update for a change through its routines
// (LabBias.h): the display pass and the lab-model menu (online/console), the link's output write
// (online/processlink).

#include <algorithm>
#include <array>

#include "torve/common/Limits.h"

namespace torve::online {

class LabBiasValues {
 public:
  using Biases = std::array<float, common::MaxCV + 1>;

  // CV j's bias: its plant value less the average the controller recorded around its last lab
  // sample; 0 while none was taken.
  float Of(int j) const { return biases_[j]; }
  const Biases& All() const { return biases_; }
  // -1 once a lab update ran with the plant's lab update switch on, until the link has written
  // its outputs; else 0.
  int Changed() const { return changed_; }

  // The lab update took a new sample of CV j, which gives it this bias.
  void TakeSample(int j, float bias) { biases_[j] = bias; }
  // The lab update ran with the plant's switch on.
  void MarkChanged() { changed_ = -1; }
  // The link wrote its outputs while its lab update switch has a tag.
  void NoteCarried() { changed_ = 0; }
  // CVs 1..numCV go on without a bias: their predictions were reset, or their plant values were
  // taken without the lab update.
  void ClearCvs(int numCV) {
    std::fill_n(biases_.begin() + 1, std::clamp(numCV, 0, common::MaxCV), 0.0f);
  }
  // The lab option was changed: no CV keeps the bias of the option before.
  void ClearAll() { biases_.fill(0.0f); }
  // The program starts: no bias and no update yet.
  void Restart() {
    ClearAll();
    changed_ = 0;
  }

 private:
  Biases biases_{};
  int changed_ = 0;
};

}  // namespace torve::online
