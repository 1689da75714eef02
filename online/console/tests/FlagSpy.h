#pragma once
// A message-box double that notes a dialog's flag each time a message box opens, and passes every
// dialog on to the scripted dialogs behind it.

#include <optional>
#include <string>
#include <vector>

#include "torve/online/OpenDialogs.h"
#include "torve/ui/Dialogs.h"

namespace torve::console::testing {

class FlagSpy : public ui::Dialogs {
 public:
  FlagSpy(ui::Dialogs& inner, const online::OpenDialogs& open, online::Dialog dialog)
      : inner_(inner), open_(open), dialog_(dialog) {}
  ui::Answer ShowMessage(const ui::Message& message) override {
    flagsSeen.push_back(open_.Flag(dialog_));
    return inner_.ShowMessage(message);
  }
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override {
    return inner_.AskText(prompt, title, defaultText);
  }
  bool ShowPrinterSetup() override { return inner_.ShowPrinterSetup(); }

  std::vector<int> flagsSeen;

 private:
  ui::Dialogs& inner_;
  const online::OpenDialogs& open_;
  online::Dialog dialog_;
};

}  // namespace torve::console::testing
