/*
 * Carries out the steps around saving tag data: stopping a running link, writing the interface
 * file, and putting questions and warnings to the user. StopLinkBeforeSave and WriteTagConfig both
 * work on the SaveHost passed in, and its callbacks may be empty. Each returns false when its step
 * did not go through, by the user's Cancel or by a failed write.
 */
#include "torve/tags/TagSave.h"

#include "torve/common/Text.h"
#include "torve/common/ui/SavedNote.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Form.h"
#include "torve/forms/Services.h"
#include "torve/fs/Resolve.h"
#include "torve/online/Messages.h"
#include "torve/online/OnlineQueue.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/PlantLink.h"
#include "torve/tags/TagChecks.h"
#include "torve/tags/TagTexts.h"

namespace torve::tags {

bool StopLinkBeforeSave(SaveHost& host) {
  online::OnlineState& state = host.state;
  const int q = state.Queue.Index();
  // With no valid queue entry, or a link already off, there is nothing to stop, so the result is
  // true without a question.
  if (q < 1 || q > online::MaxQueueEntries) return true;
  if (!state.LinkControl.IsOn(q)) return true;
  if (ui::MsgBox(forms::Env().Dialogs(), LinkOffQuestion, ui::Buttons::OKCancel, ui::Icon::Question,
                 online::OnlineTitle) == ui::Answer::Cancel) {
    return false;
  }
  // The link is off before the outputs go, which then say "STOP".
  online::LinkControlOwner* control = state.Hooks.LinkControl;
  if (control != nullptr) control->SwitchOff(q);
  state.Requests.Queue.AskStop(q);
  online::WriteOnlineQueue(state);
  processlink::WriteOutputs(state, host.link, -99);
  if (control != nullptr) control->LetProgramGo();
  if (IsLinkLibrary(host.link.Config.LinkProgram)) {
    // The cycle timers stay off across both waits, so they do not fire while communications are
    // being stopped.
    if (host.setCycleTimers) host.setCycleTimers(false);
    screens::Wait(0.25f);
    if (host.stopCommunications) host.stopCommunications();
    screens::Wait(0.5f);
    if (host.setCycleTimers) host.setCycleTimers(true);
  }
  return true;
}

bool WriteTagConfig(SaveHost& host, forms::Form& screen, const std::string& caption) {
  bool written = false;
  {
    // The block ends the hourglass before the message box below can open.
    forms::HourglassPointer hourglass;
    written = processlink::WriteInterfaceFile(host.state, host.link);
  }
  if (!written) {
    ui::MsgBox(forms::Env().Dialogs(), NotSavedText, ui::Buttons::OK, ui::Icon::Exclamation,
               online::OnlineTitle);
    return false;
  }
  const std::filesystem::path file = host.state.Displayed().PathOf(".tvf");
  // When FindFile finds nothing, the caption gets the path as built.
  screens::ShowSavedInCaption(screen, caption, {fs::FindFile(file).value_or(file)});
  return true;
}

bool AskSaveTagData(bool withIcon) {
  return ui::MsgBox(forms::Env().Dialogs(), SaveQuestion, ui::Buttons::YesNo,
                    withIcon ? ui::Icon::Question : ui::Icon::None,
                    online::OnlineTitle) == ui::Answer::Yes;
}

void WarnTagSetup(const std::string& text, ui::Icon icon) {
  ui::MsgBox(forms::Env().Dialogs(), text, ui::Buttons::OK, icon, online::OnlineTitle);
}

}  // namespace torve::tags
