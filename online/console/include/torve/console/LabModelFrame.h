#pragma once
// The frame "Lab Model Bias Results" of the main window: one grid column per lab CV with its lab
// value, sample time, averaged model value and bias, the state of the plant's lab switch and of
// the lab-model option, the last update's error and the usage notes. Hidden until the lab
// details are asked for.

#include "torve/forms/CommandButton.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Grid.h"
#include "torve/forms/Label.h"

namespace torve::console {

class OnlineMainWindow;

inline constexpr const char* NoLabCvsText = "No Lab Time Tags Exist for Lab-Model Bias Calculation";

class LabModelFrame {
 public:
  // Adds the frame and its controls to `window`.
  explicit LabModelFrame(OnlineMainWindow& window);

  forms::Frame biasFrame;
  forms::CommandButton cmdHide;
  forms::Grid biasGrid;
  forms::Label lblDCSLab;
  forms::Label lblTORVELab;
  forms::Label notesLabel;  // the notes
  forms::Label lblLabModelErr;

  // Fills and arranges the frame for the displayed controller's lab CVs (analyzer flag "X" and a
  // lab year tag) and shows it; with no lab CV it tells so and leaves the frame as it was.
  void ShowDetails();

 private:
  void cmdHide_Click();
  OnlineMainWindow& w_;
};

}  // namespace torve::console
