/*
 * Writes the current controller's outputs as a text file for the link program. The displayed date
 * and time are stamped first, because the header lines are built from them. The finished text is
 * kept in the link state, and the shared file is replaced from there, with pauses between
 * attempts. The caller gets nothing back on success, or else the target and the cause.
 */
#include "LinkOutputFile.h"

#include <chrono>

#include "LinkContext.h"
#include "OutputSet.h"
#include "torve/common/FsErrors.h"
#include "torve/common/Helpers.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/fs/Retry.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"
#include "torve/processlink/Messages.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/Lines.h"
#include "torve/textio/ListLine.h"

namespace torve::processlink {
namespace {

using namespace std::chrono_literals;

constexpr fs::RetryPlan OutputFilePlan{11, 1000ms, true, true};

std::string LineOf(const OutputSlot& slot) {
  switch (slot.kind) {
    case SlotKind::Watchdog:
    case SlotKind::Status:
      // The cast cuts the fraction off rather than rounding: 3.9 is written as 3.
      return std::to_string(static_cast<int>(slot.value));
    case SlotKind::Single:
      return textio::FormatNumber(slot.value, "########0.0#####");
    case SlotKind::Code:
      return textio::FormatNumber(static_cast<long long>(slot.value), "###0");
    case SlotKind::PredictionTime:
      return textio::FormatNumber(slot.value, "##0.0");
    case SlotKind::ProgramVersion:
    case SlotKind::LinkVersion:
      return slot.text;
    // Such a slot still gets a line, "X", so that the values after it keep their positions.
    case SlotKind::NotWritten:
      break;
  }
  return "X";
}

// Five header lines come first: name, date, time, RUN or STOP, and the link period. A link that is
// off gets these alone; one with StandbyFlag 1 gets the first slot as well, six lines in all,
// which needs BuildOutputSet to return at least one slot.
std::vector<std::string> Lines(online::OnlineState& state, const LinkState& link,
                               const PlantMessage& message) {
  const int entry = state.Queue.Index();
  const bool on = state.LinkControl.IsOn(entry);
  const online::ControllerContext& ctx = state.Displayed();
  std::vector<std::string> lines{
      textio::QuotedText(state.Queue.Name(0), common::ControllerNameWidth),
      textio::QuotedText(ctx.FileDate), textio::QuotedText(ctx.FileTime),
      textio::QuotedText(on ? "RUN" : "STOP"), std::to_string(state.LinkControl.Period(entry))};
  if (!on) return lines;
  const std::vector<OutputSlot> set = BuildOutputSet(state, link, message, true);
  const std::size_t count = link.StandbyFlag == 1 ? 1 : set.size();
  for (std::size_t n = 0; n < count; ++n) lines.push_back(LineOf(set[n]));
  return lines;
}

}  // namespace

std::optional<online::OutputFailure> WriteLinkOutputFile(online::OnlineState& state,
                                                         LinkState& link,
                                                         const PlantMessage& message) {
  const textio::DateTimeFields now = textio::LocalFields(forms::Env().Clock().Now());
  online::StampDisplayedFile(state, textio::FormatDate(now), textio::FormatTime(now));
  const std::filesystem::path path = ControllerFile(state, ".out");
  if (path.empty()) return online::OutputFailure{LinkOutputFileTarget, online::NoFolderCause};
  const std::string bytes = textio::JoinLines(Lines(state, link, message));
  // Kept in the link state rather than only here, so that a write made during a retry pause can
  // put newer text in its place.
  link.OutputFileBytes = bytes;
  const fs::Status written = online::ReplaceSharedFile(
      state, path, [&link] { return std::string_view(link.OutputFileBytes); }, OutputFilePlan,
      [&](std::chrono::milliseconds pause) {
        online::NoteFileWait(state, online::OutputWaitNote, path);
        common::WaitSeconds(forms::Env().Clock(), static_cast<float>(pause.count()) / 1000.0f);
      });
  // Noted for success and failure alike, hence ahead of the check.
  online::NoteWriteOutcome(state, path, written);
  if (!written) {
    online::NoteOpening(state, true);
    online::NoteFileWait(state, online::OutputTimeOutNote, path);
    return online::OutputFailure{path.string(), common::CauseOf(written.error())};
  }
  // The file was written, but the text changed meanwhile, so this message's outputs may not be
  // what it holds and the caller is told so. A later write with identical text counts as success.
  if (link.OutputFileBytes != bytes)
    return online::OutputFailure{path.string(), LaterOutputsWrittenCause};
  return std::nullopt;
}

}  // namespace torve::processlink
