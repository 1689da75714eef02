#include "torve/online/OnlineQueue.h"

#include <stdexcept>

#include "ControllerFileHelpers.h"
#include "torve/common/OnlineQueue.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/fs/Resolve.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Messages.h"
#include "torve/sys/ProgramNames.h"
#include "torve/textio/ListLine.h"

namespace torve::online {
namespace {

constexpr std::size_t NameWidth = common::ControllerNameWidth;
// The queue file is looked for every 0.5 s while this many seconds of waiting have not passed.
constexpr float QueueWaitLimit = 10.0f;
constexpr float QueueLookStep = 0.5f;

std::filesystem::path QueuePath(const OnlineState& state) {
  return state.OnlineDir / common::OnlineQueueFile;
}

// One entry line: the name and four integers; nothing when the line is damaged.
bool ReadEntry(const std::string& line, OnlineState& state, int i) {
  textio::ListReader items({line});
  const auto name = items.NextItem();
  if (!name) return false;
  std::optional<std::int16_t> numbers[4];
  for (auto& number : numbers) {
    number = items.NextInt16();
    if (!number) return false;
  }
  state.QueueName[i] = common::FixedWidth(*name, NameWidth);
  state.QueueStartFlag[i] = *numbers[0];
  state.QueueCountdown[i] = *numbers[1];
  state.QueuePredictFlag[i] = *numbers[2];
  state.QueuePeriod[i] = *numbers[3];
  return true;
}

void TakeQueueLines(OnlineState& state, const std::vector<std::string>& lines) {
  textio::ListReader reader(lines);
  if (const auto header = reader.NextItem()) {
    state.QueueHeader = *header;
    state.QueueHeaderQuoted = common::Trim(lines.front()).starts_with('"');
  }
  if (const auto name = reader.NextItem()) {
    state.QueueName[0] = common::FixedWidth(*name, NameWidth);
  }
  int i = 0;
  for (std::size_t n = reader.LineIndex(); n < lines.size() && i < MaxQueueEntries; ++n) {
    if (!ReadEntry(lines[n], state, i + 1)) break;
    ++i;
  }
  state.QueueCount = i;
}

std::string EntryLine(const OnlineState& state, int i) {
  return textio::ListLineBuilder()
      .Text(state.QueueName[i], NameWidth)
      .Integer(state.QueueStartFlag[i])
      .Integer(state.QueueCountdown[i])
      .Integer(state.QueuePredictFlag[i])
      .Integer(state.QueuePeriod[i])
      .Str();
}

}  // namespace

void EndProgram(OnlineState& state, int exitCode) {
  state.Ended = true;
  forms::Env().Program().End(exitCode);
}

void StartWorkbench(OnlineState& state, const std::vector<std::string>& arguments) {
  const auto program = sys::LinuxFileName("torve.exe");
  std::vector<std::string> argv{
      (state.OfflineDir / std::string(program.value_or("torve"))).string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  try {
    forms::Env().Launcher().Start(argv, state.OfflineDir, forms::WindowStyle::Maximized);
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
  if (!version || version == state.QueueFileTime) return true;
  state.QueueFileTime = version;
  const auto lines = OpenForInput(state, path);
  if (state.Ended) return false;
  if (lines) TakeQueueLines(state, *lines);
  return true;
}

void WriteOnlineQueue(OnlineState& state) {
  if (state.Ended) return;
  for (int i = 1; i <= state.QueueCount; ++i) {
    if (state.QueueStartFlag[i] == 1 && state.Hooks.SetupHistoryDatabase) {
      state.Hooks.SetupHistoryDatabase(state, i);
    }
  }
  std::vector<std::string> lines{
      state.QueueHeaderQuoted ? textio::QuotedText(state.QueueHeader) : state.QueueHeader,
      textio::QuotedText(state.QueueName[0], NameWidth)};
  for (int i = 1; i <= state.QueueCount; ++i) lines.push_back(EntryLine(state, i));
  OpenForOutput(state, QueuePath(state), lines);
}

void FindOnlineController(OnlineState& state) {
  if (!ReadOnlineQueue(state)) return;
  state.QueueIndex = -1;
  const std::string wanted = common::TrimRight(state.QueueName[0]);
  for (int i = 1; i <= state.QueueCount; ++i) {
    if (common::TrimRight(state.QueueName[i]) == wanted) {
      state.QueueIndex = i;
      return;
    }
  }
  ui::MsgBox(forms::Env().Dialogs(),
             NotFoundPrefix + common::FixedWidth(state.QueueName[0], NameWidth) + NotFoundMiddle +
                 state.CrLf + NotFoundSuffix,
             ui::Buttons::OK, ui::Icon::Stop, OnlineTitle);
  ExitToOffline(state);
}

void ExitToOffline(OnlineState& state) {
  state.ExitConfirmed = 0;
  if (ui::MsgBox(forms::Env().Dialogs(), ExitQuestionText, ui::Buttons::YesNo, ui::Icon::None,
                 OnlineTitle) != ui::Answer::Yes) {
    return;
  }
  if (!ReadOnlineQueue(state)) return;
  if (state.QueueCount > 0) {
    for (int i = 1; i <= state.QueueCount; ++i) {
      state.QueueStartFlag[i] = 0;
      state.QueueCountdown[i] = 0;
      state.QueuePredictFlag[i] = 1;
    }
    WriteOnlineQueue(state);
    const int q = state.QueueIndex;
    if (q >= 1 && common::TrimRight(state.LinkSwitch[q]) == "ON" && state.LinkStatus[q] == 1) {
      state.LinkSwitch[q] = "OFF";
      if (state.Hooks.Link != nullptr) state.Hooks.Link->WriteOutputs(-99);
      state.LinkProcessId = -1;
    }
  }
  StartWorkbench(
      state, state.WarmBootDone == 1 ? std::vector<std::string>{"-1"} : std::vector<std::string>{});
  state.ExitConfirmed = -1;
}

}  // namespace torve::online
