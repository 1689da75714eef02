#pragma once
// Progress shown by a screen's label and bar (the splash's or a data-file frame's), with the
// screen's status label, the busy pointer and the pauses that let window events run.

#include <algorithm>
#include <string>

#include "torve/common/ui/Wait.h"
#include "torve/forms/Label.h"
#include "torve/forms/ProgressBar.h"
#include "torve/forms/Services.h"
#include "torve/identification/Progress.h"

namespace torve::identification {

class LabelBarProgress : public Progress {
 public:
  LabelBarProgress(forms::Label& label, forms::ProgressBar& bar, forms::Label* status)
      : label_(label), bar_(bar), status_(status) {}
  void SetLabel(const std::string& text) override {
    label_.SetVisible(true);
    label_.SetCaption(text);
  }
  void ResetBar(int maximum) override {
    bar_.SetRange(0, std::max(maximum, 1));
    bar_.SetValue(0);
    bar_.SetVisible(true);
  }
  void Step() override { bar_.SetValue(std::min(bar_.Value() + 1, bar_.Max())); }
  void Hide() override {
    label_.SetVisible(false);
    bar_.SetVisible(false);
  }
  void SetStatus(const std::string& text) override {
    if (status_ != nullptr) status_->SetCaption(text);
  }
  void SetBusy(bool busy) override { forms::SetHourglass(busy); }
  void Pause(float seconds) override { screens::Wait(seconds); }

 private:
  forms::Label& label_;
  forms::ProgressBar& bar_;
  forms::Label* status_;
};

}  // namespace torve::identification
