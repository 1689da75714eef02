#pragma once
// The steps every save of the tag set-up shares: switching a running link off before the
// interface file is rewritten, and the write itself.

#include <functional>
#include <string>

#include "torve/forms/Form.h"
#include "torve/online/OnlineState.h"
#include "torve/processlink/LinkState.h"
#include "torve/ui/Dialogs.h"

namespace torve::tags {

// What a save reaches outside the configuration: the online state, the process link, the main
// window's two cycle timers and the link library's stop of its communications.
struct SaveHost {
  online::OnlineState& state;
  processlink::LinkState& link;
  std::function<void(bool enabled)> setCycleTimers;
  std::function<void()> stopCommunications;
};

// When the current controller's link is "ON", asks "Link Will Be Turned Off" (OK/Cancel); OK
// switches it off: stop requested with the predict flag set, the queue file rewritten, the
// outputs sent with -99, no link program process, and for the link library its communications
// stopped with both cycle timers off meanwhile. Returns false when the user cancelled (nothing
// changed). A controller without queue entry has no link to switch off.
bool StopLinkBeforeSave(SaveHost& host);

// Writes the interface file from the configuration (hourglass meanwhile). When it was not
// written, says that the tag data was not saved; when it was, the caption of `screen` says which
// file was saved where (`caption` followed by the note). Returns whether it was written.
bool WriteTagConfig(SaveHost& host, forms::Form& screen, const std::string& caption);

// Asks "Save New Tag Data in File" (Yes/No, question icon unless `withIcon` is false); true on Yes.
bool AskSaveTagData(bool withIcon = true);

// A refusal of the tag set-up: `text` with OK, titled "TORVEON".
void WarnTagSetup(const std::string& text, ui::Icon icon = ui::Icon::Exclamation);

}  // namespace torve::tags
