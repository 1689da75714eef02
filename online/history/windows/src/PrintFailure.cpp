/*
 * Reports a failed print in a message box with a stop icon, joining a fixed prefix, the error
 * number and the description.
 */
#include "torve/history/PrintFailure.h"

#include "torve/forms/Services.h"
#include "torve/history/HistoryTexts.h"
#include "torve/online/Messages.h"

namespace torve::history {

void ShowPrintError(int number, const std::string& description) {
  ui::MsgBox(forms::Env().Dialogs(), PrintErrorPrefix + std::to_string(number) + ": " + description,
             ui::Buttons::OK, ui::Icon::Stop, online::OnlineTitle);
}

}  // namespace torve::history
