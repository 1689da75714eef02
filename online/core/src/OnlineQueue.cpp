#include "torve/online/OnlineQueue.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "ControllerFileHelpers.h"
#include "torve/common/ControllerName.h"
#include "torve/common/OnlineQueue.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/fs/Resolve.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Messages.h"
#include "torve/online/Results.h"
#include "torve/online/ServiceNotes.h"
#include "torve/sys/ProgramNames.h"
#include "torve/textio/ListLine.h"

namespace torve::online {
namespace {

constexpr std::size_t NameWidth = common::ControllerNameWidth;
// The queue file is looked for every 0.5 s while this many seconds of waiting have not passed.
constexpr float QueueWaitLimit = 10.0f;
constexpr float QueueLookStep = 0.5f;

std::filesystem::path QueuePath(const OnlineState& state) {
  return state.StartUp().OnlineDir / common::OnlineQueueFile;
}

// Ends the banner notes of the controllers that the queue about to be taken no longer displays
// (`current`) or holds (`entries`).
void EndNotesOfLeavingControllers(OnlineState& state, const std::optional<std::string>& current,
                                  const std::vector<common::QueueEntry>& entries) {
  const auto same = [](const std::string& a, const std::string& b) {
    return common::TrimRight(a) == common::TrimRight(b);
  };
  if (current && !same(*current, state.Queue.Name(0)))
    EndControllerNotes(state, state.Queue.Name(0));
  for (int i = 1; i <= state.Queue.Count(); ++i) {
    const bool stays = std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
      return same(entry.QueueName, state.Queue.Name(i));
    });
    if (!stays) EndControllerNotes(state, state.Queue.Name(i));
  }
}

// True when a run whose moves are on their way belongs to an entry that the queue about to be
// taken (`entries`) no longer holds at that place.
bool HeldRunMoves(const OnlineState& state, const std::vector<common::QueueEntry>& entries) {
  for (int i = 1; i <= state.Queue.Count(); ++i) {
    if (state.Runs.Last(i).heldBack != MovesHeldBack::MovesOnTheirWay) continue;
    const auto k = static_cast<std::size_t>(i - 1);
    if (k >= entries.size() ||
        common::TrimRight(entries[k].QueueName) != common::TrimRight(state.Queue.Name(i)))
      return true;
  }
  return false;
}

// Takes the whole queue through the reading the workbench shares (common::ReadQueueFileLines), or
// nothing: returns the 1-based line number of the first damaged line (the arrays then keep what
// they held), 0 when the queue was taken. An entry of three numbers takes its period from its
// controller's model file in the offline folder, as the workbench does.
std::size_t TakeQueueLines(OnlineState& state, const std::vector<std::string>& lines) {
  const common::QueueFileLines items = common::ReadQueueFileLines(lines);
  if (items.damagedLine != 0) return items.damagedLine;
  std::vector<common::QueueEntry> entries = items.entries;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (items.periodGiven[k]) continue;
    const auto period =
        common::QueuePeriodFromModelFile(state.StartUp().OfflineDir, entries[k].QueueName);
    if (!period) return k + 3;
    entries[k].QueuePeriod = *period;
  }
  const std::optional<std::string>& current = items.current;
  if (items.header) state.Queue.HoldHeader(*items.header, items.headerQuoted);
  // A run whose moves are on their way is judged while its entry is still where it ran.
  if (HeldRunMoves(state, entries)) SettleMovesOnTheirWay(state);
  EndNotesOfLeavingControllers(state, current, entries);
  state.Queue.HoldEntries(current, entries);
  return 0;
}

// A queue file changed by another program since this one last read or wrote it is not written
// over: the next read takes it in first.
bool ChangedSinceTaken(const OnlineState& state, const std::filesystem::path& path) {
  const FileVersionSlot version = VersionOf(path);
  return version && version != state.Queue.FileTime();
}

std::string EntryLine(const OnlineState& state, int i) {
  return textio::ListLineBuilder()
      .Text(state.Queue.Name(i), NameWidth)
      .Integer(state.Queue.StartFlag(i))
      .Integer(state.Queue.Countdown(i))
      .Integer(state.Queue.PredictFlag(i))
      .Integer(state.Queue.Period(i))
      .Str();
}

}  // namespace

void QueueState::HoldEntries(const std::optional<std::string>& current,
                             const std::vector<common::QueueEntry>& entries) {
  if (current) entries_[0].QueueName = common::FixedWidth(*current, NameWidth);
  count_ = static_cast<int>(std::min<std::size_t>(entries.size(), MaxQueueEntries));
  for (int i = 1; i <= count_; ++i) entries_[At(i)] = entries[static_cast<std::size_t>(i - 1)];
}

void QueueState::HoldEntry(int i, const common::QueueEntry& entry) {
  entries_[At(i)] = entry;
}

void QueueState::HoldHeader(const std::string& header, bool quoted) {
  header_ = header;
  headerQuoted_ = quoted;
}

bool QueueState::FindCurrent() {
  index_ = -1;
  const std::string wanted = common::TrimRight(Name(0));
  for (int i = 1; i <= count_; ++i) {
    if (common::TrimRight(Name(i)) == wanted) {
      index_ = i;
      return true;
    }
  }
  return false;
}

void QueueState::TakeRequests(const std::vector<QueueRequest>& requests) {
  for (const QueueRequest& request : requests) {
    const int i = request.entry;
    switch (request.kind) {
      case QueueRequest::Kind::PredictStart:
        Set(i, 1, 0, 1);
        break;
      case QueueRequest::Kind::StartFromPlant:
        Set(i, 1, Period(i), 1);
        break;
      case QueueRequest::Kind::Stop:
        Set(i, -1, 0, 1);
        break;
      case QueueRequest::Kind::PredictFromRunning:
        Set(i, 0, Period(i), 1);
        break;
      case QueueRequest::Kind::Control:
        // A start not served yet starts now, in CONTROL; a running entry goes on in CONTROL.
        if (StartFlag(i) == 1) {
          Set(i, 1, 0, 0);
        } else {
          Set(i, 0, Countdown(i), 0);
        }
        break;
      case QueueRequest::Kind::PredictFlag:
        entries_[At(i)].QueuePredictFlag = request.predict;
        break;
    }
  }
}

bool QueueState::CountDownToRun(int i, int seconds) {
  if (StartFlag(i) != 0 || Countdown(i) < 1) return false;
  if ((entries_[At(i)].QueueCountdown -= seconds) > 0) return false;
  RestartCountdown(i);
  return true;
}

void QueueState::TurnAllOff() {
  for (int i = 1; i <= count_; ++i) TurnOff(i);
}

void QueueState::Set(int i, int start, int countdown, int predict) {
  common::QueueEntry& entry = entries_[At(i)];
  entry.QueueStartFlag = start;
  entry.QueueCountdown = countdown;
  entry.QueuePredictFlag = predict;
}

void EndProgram(OnlineState& state, int exitCode) {
  state.Ended = true;
  forms::Env().Program().End(exitCode);
}

void StartWorkbench(OnlineState& state, const std::vector<std::string>& arguments) {
  const auto program = sys::LinuxFileName("torve.exe");
  std::vector<std::string> argv{
      (state.StartUp().OfflineDir / std::string(program.value_or("torve"))).string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  try {
    forms::Env().Launcher().Start(argv, state.StartUp().OfflineDir, forms::WindowStyle::Maximized);
  } catch (const std::runtime_error&) {
    // A workbench that cannot be started leaves the online program's own course unchanged.
  }
}

bool ReadOnlineQueue(OnlineState& state) {
  if (state.Ended) return false;
  const auto path = QueuePath(state);
  float waited = 0.0f;
  while (!fs::FileExists(path)) {
    if (waited > QueueWaitLimit) {
      ui::MsgBox(forms::Env().Dialogs(), QueueMissingText, ui::Buttons::OK, ui::Icon::Stop,
                 OnlineTitle);
      StartWorkbench(state, {});
      WaitSeconds(1.0f);
      EndProgram(state);
      return false;
    }
    waited += QueueLookStep;
    WaitSeconds(QueueLookStep);
    if (state.Ended) return false;
  }
  const FileVersionSlot version = VersionOf(path);
  if (!version || version == state.Queue.FileTime()) return true;
  state.Queue.NoteFileTime(version);
  const auto lines = OpenForInput(state, path);
  if (state.Ended) return false;
  if (!lines) return true;
  ClearServiceNote(state, DisplayedMissingSubject());
  if (const std::size_t damaged = TakeQueueLines(state, *lines)) {
    state.Queue.SetRefused(true);
    NoteService(state, QueueSubject(),
                QueueDamagedPrefix + std::to_string(damaged) + QueueDamagedSuffix);
    return true;
  }
  state.Queue.SetRefused(false);
  ClearServiceNote(state, QueueSubject());
  return true;
}

void WriteOnlineQueue(OnlineState& state) {
  // The requests asked since the queue was last written take effect here, before anything reads
  // the flags: every asker writes the queue right after it asks, so they reach the flags and the
  // file at the point where the asker's own setting of the flags did.
  state.Queue.TakeRequests(state.Requests.Queue.Take());
  if (state.Ended) return;
  for (int i = 1; i <= state.Queue.Count(); ++i) {
    if (state.Queue.StartFlag(i) == 1 && state.Hooks.SetupHistoryDatabase) {
      state.Hooks.SetupHistoryDatabase(state, i);
    }
  }
  const auto path = QueuePath(state);
  if (state.Queue.Refused() || ChangedSinceTaken(state, path)) return;
  std::vector<std::string> lines{
      state.Queue.HeaderQuoted() ? textio::QuotedText(state.Queue.Header()) : state.Queue.Header(),
      textio::QuotedText(state.Queue.Name(0), NameWidth)};
  for (int i = 1; i <= state.Queue.Count(); ++i) lines.push_back(EntryLine(state, i));
  if (OpenForOutput(state, path, lines)) state.Queue.NoteFileTime(VersionOf(path));
}

void FindOnlineController(OnlineState& state) {
  if (!ReadOnlineQueue(state)) return;
  if (state.Queue.FindCurrent()) return;
  // Reported once for each version of the queue file; the exit is offered only outside the
  // cycle passes, which go on serving the queue.
  const bool reported =
      NoteService(state, DisplayedMissingSubject(),
                  NotFoundPrefix + common::FixedWidth(state.Queue.Name(0), NameWidth) +
                      NotFoundMiddle + state.CrLf + NotFoundSuffix,
                  ui::Icon::Stop);
  if (reported && !state.ReportToAlarm) ExitToOffline(state);
}

void ExitToOffline(OnlineState& state, ExitCause cause) {
  state.ExitConfirmed = 0;
  if (cause == ExitCause::Operator &&
      ui::MsgBox(forms::Env().Dialogs(), ExitQuestionText, ui::Buttons::YesNo, ui::Icon::None,
                 OnlineTitle) != ui::Answer::Yes) {
    return;
  }
  if (!ReadOnlineQueue(state)) return;
  // Before the controllers are turned off and the link stops: a run whose moves are still on
  // their way gets its record, in its own mode.
  SettleMovesOnTheirWay(state);
  if (state.Queue.Count() > 0) {
    state.Queue.TurnAllOff();
    WriteOnlineQueue(state);
    const int q = state.Queue.Index();
    if (q >= 1 && state.LinkControl.IsOn(q) && state.LinkInput.Status(q) == 1) {
      // The link is off before the outputs go, which then say "STOP".
      LinkControlOwner* control = state.Hooks.LinkControl;
      if (control != nullptr) control->SwitchOff(q);
      if (state.Hooks.Link != nullptr) state.Hooks.Link->WriteOutputs(-99);
      if (control != nullptr) control->LetProgramGo();
    }
  }
  if (cause == ExitCause::Operator) {
    StartWorkbench(state, state.StartUp().WarmBootDone == 1 ? std::vector<std::string>{"-1"}
                                                            : std::vector<std::string>{});
  }
  state.ExitConfirmed = -1;
}

}  // namespace torve::online
