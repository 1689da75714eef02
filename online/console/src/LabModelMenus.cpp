// The menu "La&bModel": the lab-model option switch and the lab bias details.

#include "torve/common/Text.h"
#include "torve/console/OnlineMainWindow.h"
#include "torve/fs/Resolve.h"
#include "torve/online/LabBias.h"
#include "torve/online/Messages.h"
#include "torve/online/OpenDialogs.h"

namespace torve::console {
namespace {

const char* OnOff(bool on) {
  return on ? "ON" : "OFF";
}

}  // namespace

// The box names the present setting and offers its opposite. Without a link the option counts as
// off, so the text reads OFF and offers ON.
void OnlineMainWindow::mnuLabModelStatus_Click() {
  const online::DialogOpen busy(state.Dialogs, online::Dialog::Busy);
  const std::string name = common::TrimRight(state.Queue.Name(0));
  ui::Dialogs& dialogs = forms::Env().Dialogs();
  // The option is kept in the interface file, so with no displayed folder, or no .tvf file in it,
  // the user is told and nothing is stored.
  if (state.Displayed().Folder.empty() || !fs::FileExists(state.Displayed().PathOf(".tvf"))) {
    ui::MsgBox(dialogs,
               "Link Interface File " + name + ".tvf Does Not Exist." + state.CrLf +
                   "Cannot Set/Reset Lab Model Option Flag",
               ui::Buttons::OK, ui::Icon::Exclamation, online::OnlineTitle);
  } else {
    const bool option = state.Hooks.Link != nullptr && state.Hooks.Link->LabModelOption();
    const ui::Answer answer =
        ui::MsgBox(dialogs,
                   std::string("Lab Model Bias Calculation Option = ") + OnOff(option) +
                       state.CrLf + " Change Lab Model Bias Option To " + OnOff(!option),
                   ui::Buttons::OKCancel, ui::Icon::Question, online::OnlineTitle);
    // The hook runs on Cancel too, with the value unchanged: from ON, OK passes false and Cancel
    // passes true.
    if (hooks.StoreLabModelOption) {
      hooks.StoreLabModelOption(*this, answer == ui::Answer::OK ? !option : option);
    }
    // Follows either answer, so lab biases are forgotten even when the option stays as it was.
    online::ForgetLabBiases(state);
  }
}

void OnlineMainWindow::mnuLabModelDetails_Click() {
  const online::DialogOpen busy(state.Dialogs, online::Dialog::Busy);
  // The tags are taken over before the details open, which therefore work on the link's present
  // tags.
  if (hooks.TakeLabTags) hooks.TakeLabTags(*this);
  labModel.ShowDetails();
}

}  // namespace torve::console
