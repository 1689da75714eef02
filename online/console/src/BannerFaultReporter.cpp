/*
 * Turns a fault in a handler into one line of text for the log stream, the alarms and, once there
 * is a main window, its banner.
 */
#include <iostream>

#include "torve/console/OnlineProgramParts.h"
#include "torve/forms/Services.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"

namespace torve::console {

forms::FaultReporter BannerFaultReporter(OnlineProgramParts& online) {
  // Holds a reference, so the parts must outlive the reporter.
  return [&online](const std::string& where, const std::string& what) {
    const std::string text = "Error: " + what + " (" + where + ")";
    std::clog << online::OnlineTitle << ": " << text << std::endl;
    online::SayAlarm(online.program.state, text);
    // Before the window exists, the log and the alarm are all a fault gets.
    if (!online.mainWindow) return;
    OnlineMainWindow& window = *online.mainWindow;
    window.FaultText = online::GeneralDate(forms::Env().Clock().Now()) + " - " + text;
    window.operatorGrids.alarmBanner.SetCaption(text);
    window.operatorGrids.alarmBanner.SetVisible(true);
  };
}

}  // namespace torve::console
