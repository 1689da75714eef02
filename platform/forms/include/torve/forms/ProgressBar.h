#pragma once
// A progress bar from Min to Max.

#include "torve/forms/Control.h"

class QProgressBar;

namespace torve::forms {

class ProgressBar : public Control {
 public:
  ProgressBar(Container& container, std::string name, int index = -1);

  int Min() const;
  int Max() const;
  void SetRange(int min, int max);
  int Value() const;
  // Values outside Min..Max are refused with std::out_of_range.
  void SetValue(int value);

 private:
  QProgressBar* bar_;
};

}  // namespace torve::forms
