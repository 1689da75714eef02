/*
 * Shared steps around reading and writing a controller's files: header stamping, reported writes,
 * notes about files that are refused, the exit offer and the wait. Both refusal paths keep their
 * note under the same ForeignFileSubject, so one later good read clears either kind.
 */
#include "ControllerFileHelpers.h"

#include "torve/common/Helpers.h"
#include "torve/forms/Services.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Messages.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/Report.h"
#include "torve/online/ServiceNotes.h"
#include "torve/textio/DateTime.h"

namespace torve::online {

std::vector<std::string> NewHeader(ControllerContext& context) {
  // The clock is read once, so the stamps kept in the context and the header lines cannot disagree
  // across a second or midnight.
  const textio::DateTimeFields now = textio::LocalFields(forms::Env().Clock().Now());
  context.FileDate = textio::FormatDate(now);
  context.FileTime = textio::FormatTime(now);
  return textio::ControllerFileHeader(context.Name, now);
}

bool WriteOrReport(OnlineState& state, const std::filesystem::path& path,
                   const std::vector<std::string>& lines) {
  if (OpenForOutput(state, path, lines)) return true;
  // Inside a cycle pass the banner note of the failed write says it already.
  if (!state.ReportToAlarm) Report(state, WriteFailedPrefix + path.string(), ui::Icon::Stop);
  return false;
}

void NoteForeignFile(OnlineState& state, const ControllerContext& context,
                     const std::string& extension, bool& foreign, bool refused) {
  foreign = refused;
  const std::string subject = ForeignFileSubject(context.Name, extension);
  // The flag above is already updated here; this branch only decides whether the note is dropped
  // or listed.
  if (!refused) {
    ClearServiceNote(state, subject);
    return;
  }
  ListServiceNote(state, subject, context.PathOf(extension).string() + ForeignFileNote);
}

void NoteRefusedFile(OnlineState& state, const ControllerContext& context,
                     const std::string& extension, bool& foreign,
                     const common::LineRefusal& refusal) {
  Report(state, refusal.Text(), ui::Icon::Exclamation);
  foreign = true;
  ListServiceNote(state, ForeignFileSubject(context.Name, extension), refusal.Text());
}

void OfferExit(OnlineState& state) {
  // ExitToOffline has to run first, because the test below reads the answer from ExitConfirmed.
  ExitToOffline(state);
  if (state.ExitConfirmed == -1) EndProgram(state);
}

void WaitSeconds(float seconds) {
  common::WaitSeconds(forms::Env().Clock(), seconds);
}

}  // namespace torve::online
