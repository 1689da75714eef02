#include "PassHelpers.h"

#include "torve/common/Helpers.h"
#include "torve/console/CycleTiming.h"
#include "torve/forms/Services.h"
#include "torve/online/Report.h"

namespace torve::console {

std::string PresentDate() {
  return online::GeneralDate(forms::Env().Clock().Now());
}

double PresentSeconds() {
  return SecondsSinceMidnight(forms::Env().Clock().Now());
}

void WaitSeconds(float seconds) {
  common::WaitSeconds(forms::Env().Clock(), seconds);
}

}  // namespace torve::console
