/*
 * Carries messages to the operator, either to the alarm text in state.Diagnostics or to a message
 * box. Report chooses between the two by state.ReportToAlarm, and refusals and controller name
 * mismatches go through it, so they follow the same switch.
 */
#include "torve/online/Report.h"

#include "torve/common/ControllerName.h"
#include "torve/common/HeaderName.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/online/Messages.h"
#include "torve/textio/DateTime.h"

namespace torve::online {

std::string GeneralDate(ui::WallTime when) {
  const textio::DateTimeFields t = textio::LocalFields(when);
  return textio::FormatDate(t) + " " + textio::FormatTime(t);
}

void SayAlarm(OnlineState& state, std::string text) {
  state.Diagnostics.SayAlarm(std::move(text));
}

void SayDatedAlarm(OnlineState& state, const std::string& text) {
  state.Diagnostics.SayAlarm(GeneralDate(forms::Env().Clock().Now()) + " " + text);
}

void ClearAlarm(OnlineState& state) {
  state.Diagnostics.ClearAlarm();
}

// The alarm shows what CycleErrorText returns once the error is noted, so the note has to come
// first.
void SayCycleError(OnlineState& state, std::string text) {
  state.Diagnostics.NoteCycleError(std::move(text));
  state.Diagnostics.SayAlarm(state.Diagnostics.CycleErrorText());
}

void Report(OnlineState& state, const std::string& text, ui::Icon icon) {
  // On this path no box is opened and the icon is dropped.
  if (state.ReportToAlarm) {
    SayDatedAlarm(state, text);
    return;
  }
  ui::MsgBox(forms::Env().Dialogs(), text, ui::Buttons::OK, icon, OnlineTitle);
}

void SayRefusal(OnlineState& state, const std::string& text, ui::Icon icon) {
  state.Diagnostics.NoteRefusalSaid();
  Report(state, text, icon);
}

// A mismatch is only reported; whether to go on is left to the caller.
bool CheckControllerName(OnlineState& state, std::string_view found, std::string_view expected,
                         const std::filesystem::path& file) {
  const auto refusal = common::ForeignFileRefusal(expected, found, file.string());
  if (!refusal) return true;
  Report(state, *refusal, ui::Icon::Stop);
  return false;
}

std::string WithLineBreaks(const OnlineState& state, std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, OnlineCrLf) == 0) {
      result += state.CrLf;
      // Steps over the pair's second character, which would otherwise be copied after the break.
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace torve::online
