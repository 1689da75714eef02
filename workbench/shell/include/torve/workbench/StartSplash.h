#pragma once
// The start splash: a short animation (a trend that is wild in its first half and nearly flat in
// its second, while the product word builds up) played once, on the first tick of its timer.

#include <functional>
#include <vector>

#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Image.h"
#include "torve/forms/Label.h"
#include "torve/forms/PictureBox.h"
#include "torve/forms/Timer.h"

namespace torve::workbench {

struct TrendPoint {
  double x = 0;
  double y = 0;
};

// The 60 end points of the splash's trend: x steps by width / 60 from `left`; points 1 to 30 lie
// at y0 + 600 sin(0.6 r1 i) + 400 (2 r2 - 1), points 31 to 60 at y0 + 20 sin(i) + 3 (2 r - 1), with
// r, r1, r2 fresh numbers of `uniform` in [0, 1).
std::vector<TrendPoint> SplashTrend(double left, double width, double y0,
                                    const std::function<double()>& uniform);

class StartSplash : public forms::Form {
 public:
  StartSplash();

  forms::Frame animationFrame{*this, "animationFrame"};
  forms::PictureBox trendPicture{animationFrame, "trendPicture"};
  forms::PictureBox calmPicture{animationFrame, "calmPicture"};
  forms::Label animationCaptionLabel{animationFrame, "animationCaptionLabel"};
  forms::Image greenBlock{animationFrame, "greenBlock"};
  forms::Image blueBlock{animationFrame, "blueBlock"};
  forms::Image yellowBlock{animationFrame, "yellowBlock"};
  forms::Image redBlock{animationFrame, "redBlock"};
  forms::Label lblProductName{*this, "lblProductName"};
  forms::Label lblCompanyProduct{*this, "lblCompanyProduct"};
  forms::Label lblVersion{*this, "lblVersion"};
  forms::Label lblPlatform{*this, "lblPlatform"};
  forms::Label descriptionLabel{*this, "descriptionLabel"};
  forms::Label lblWarning{*this, "lblWarning"};
  forms::PictureBox sidePicture{*this, "sidePicture"};
  forms::Timer animationTimer{*this, "animationTimer", 200, false};

  void Form_Load();
  // PlaySplashAnimation: runs once, on the first tick.
  void animationTimer_Timer();

  // True once the animation has run to its end.
  bool AnimationDone() const { return animationDone_; }

 private:
  void Layout();
  std::vector<forms::Image*> Images();
  bool animationDone_ = false;
};

}  // namespace torve::workbench
