/*
 * Resolves the controller at hand to its queue entry or its folder, so that callers pass only the
 * state. The period routines share one index rule, and OpenInterfaceFile builds on ControllerFile,
 * whose empty path means there is nothing to open.
 */
#include "LinkContext.h"

#include "torve/online/FileAccess.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"

namespace torve::processlink {

namespace {

int CurrentEntry(const online::OnlineState& state) {
  // Both bounds are inclusive: an index equal to MaxQueueEntries is kept, while -1 or
  // MaxQueueEntries + 1 gives entry 0.
  const int entry = state.Queue.Index();
  return entry >= 0 && entry <= online::MaxQueueEntries ? entry : 0;
}

}  // namespace

int LinkPeriodOf(const online::OnlineState& state) {
  return state.LinkControl.Period(CurrentEntry(state));
}

void NoteLinkPeriodRead(online::OnlineState& state, int seconds) {
  // The hook is optional; without one the period read is dropped silently.
  if (state.Hooks.LinkControl != nullptr) {
    state.Hooks.LinkControl->TakePeriodRead(CurrentEntry(state), seconds);
  }
}

std::filesystem::path ControllerFile(const online::OnlineState& state, std::string_view extension) {
  if (state.Displayed().Folder.empty()) return {};
  return state.Displayed().PathOf(extension);
}

std::optional<std::vector<std::string>> OpenInterfaceFile(online::OnlineState& state) {
  const std::filesystem::path path = ControllerFile(state, ".tvf");
  if (path.empty()) return std::nullopt;
  return online::OpenForInput(state, path);
}

std::string QuoteOrLineEndText(std::string_view field) {
  return "The text of " + std::string(field) +
         " holds a double quote, a line end, a NUL or a Ctrl-Z";
}

void ReportFailure(online::OnlineState& state, const char* message, int number,
                   const std::string& description) {
  online::Report(state, message + std::to_string(number) + online::OnlineCrLf + description,
                 ui::Icon::Stop);
}

}  // namespace torve::processlink
