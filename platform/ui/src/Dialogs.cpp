#include "torve/ui/Dialogs.h"

namespace torve::ui {

Answer MsgBox(Dialogs& dialogs, const std::string& text, Buttons buttons, Icon icon,
              const std::string& title) {
  return dialogs.ShowMessage(Message{title, text, icon, buttons});
}

}  // namespace torve::ui
