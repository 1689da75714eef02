#include "torve/common/ui/Wait.h"

#include "torve/common/Helpers.h"
#include "torve/forms/Services.h"

namespace torve::screens {

void Wait(float seconds) {
  common::WaitSeconds(forms::Env().Clock(), seconds);
}

}  // namespace torve::screens
