#include "torve/online/StartUp.h"

#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

#include "ControllerFileHelpers.h"
#include "torve/common/FileError.h"
#include "torve/common/OnlineQueue.h"
#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/fs/TempFiles.h"
#include "torve/online/LabBiasValues.h"
#include "torve/online/Messages.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/RunSettings.h"
#include "torve/textio/FormatPattern.h"

namespace torve::online {
namespace {

constexpr int CommandLineFields = 10;
constexpr int OfflineDirField = 5;
constexpr float NoPredictionYet = -999.99f;
// Linux lists processes one way, as the later Windows family did.
constexpr long LinuxPlatformId = 2;

std::string JoinArguments(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    if (!text.empty()) text += ' ';
    text += argument;
  }
  return text;
}

// Every queued entry starts with its link off; the link's input holds nothing yet, as no read pass
// runs before the start-up.
void SetStartState(OnlineState& state) {
  if (state.Hooks.LinkControl != nullptr) state.Hooks.LinkControl->StartOff(state.Queue.Count());
  for (int i = 1; i <= state.Queue.Count(); ++i) state.LastLinkSwitch[i] = "OFF";
  state.Queue.TurnAllOff();
  // The displayed controller's readers all read afresh.
  state.Display.Load(
      MakeContext(state.StartUp().OnlineDir, state.Queue.Name(0), state.Queue.Index()));
  const int q = state.Queue.Index();
  state.RunSettings.ShowOff(q);
  TakeUpController(state, q);
  state.Queue.SetPeriod(q, state.RunSettings.RunFrequency());
}

// Removes the temporary files that writers killed part-way left in the online folder and in the
// controllers' folders in it; a file another program is writing stays (TempFiles.h).
void RemoveLeftBehindTempFiles(const std::filesystem::path& onlineDir) {
  (void)fs::RemoveStaleTempFiles(onlineDir);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(onlineDir, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code kind;
    if (it->is_directory(kind)) (void)fs::RemoveStaleTempFiles(it->path());
  }
}

void StartProgram(OnlineProgram& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& currentFolder) {
  OnlineState& state = program.state;
  const CommandLine line = ParseCommandLine(JoinArguments(arguments));
  state.TakeStartUp({.OfflineDir = line.OfflineDir,
                     .OnlineDir = currentFolder,
                     .WarmBootFlag = line.WarmBootFlag,
                     .WarmBootDone = 0,
                     .PlatformId = GetPlatformId(),
                     .PrintCopies = 1,
                     .HistoryLength = DefaultHistoryLength});
  program.folderClaim = forms::Env().Instances().TryClaim(
      common::OnlineFolderInstanceTitle(state.StartUp().OnlineDir));
  if (!program.folderClaim) {
    ui::MsgBox(forms::Env().Dialogs(), AlreadyRunningPrefix + state.StartUp().OnlineDir.string(),
               ui::Buttons::OK, ui::Icon::Stop, OnlineTitle);
    EndProgram(state, 1);
    return;
  }
  RemoveLeftBehindTempFiles(state.StartUp().OnlineDir);

  program.splash = std::make_unique<OnlineSplash>(state.StartUp().OfflineDir / "chimes.wav");
  program.splash->Show();
  ShowSplashInfo(state, *program.splash);
  WaitSeconds(2.0f);

  state.Queue.NoteFileTime(std::nullopt);
  if (!ReadOnlineQueue(state)) return;
  FindOnlineController(state);
  if (state.Ended) return;
  if (state.Queue.Index() < 1) {
    // Nothing can run without the current controller in the queue; the exit was offered.
    EndProgram(state);
    return;
  }
  SetStartState(state);
  WriteOnlineQueue(state);
  WaitSeconds(0.5f);
  // The first point of every CV's trajectory marks that there is no prediction yet.
  state.Display.MarkNoPrediction(NoPredictionYet);
  state.LabBiases.Restart();
  for (auto& sample : state.LabSampleTime) sample.reset();
  if (state.Hooks.ShowMainWindow) state.Hooks.ShowMainWindow(state);
}

}  // namespace

long GetPlatformId() {
  return LinuxPlatformId;
}

namespace {

// The places of the nine "!" that separate the ten fields (element k ends field k; element 0 is
// unused); nothing when there are fewer.
std::optional<std::array<std::size_t, CommandLineFields>> FieldEnds(const std::string& text) {
  std::array<std::size_t, CommandLineFields> bangs{};
  std::size_t from = 0;
  for (int k = 1; k < CommandLineFields; ++k) {
    const std::size_t at = text.find('!', from);
    if (at == std::string::npos) return std::nullopt;
    bangs[k] = at;
    from = at + 1;
  }
  return bangs;
}

// Field 10, the warm-boot flag: the rest of the line after the ninth "!".
std::string_view WarmBootField(const std::string& text,
                               const std::array<std::size_t, CommandLineFields>& bangs) {
  return std::string_view(text).substr(bangs[CommandLineFields - 1] + 1);
}

}  // namespace

CommandLine ParseCommandLine(const std::string& text) {
  const auto bangs = FieldEnds(text);
  if (!bangs) throw common::FileError(5, "Invalid procedure call or argument");
  CommandLine line;
  const std::size_t start = (*bangs)[OfflineDirField - 1] + 1;
  line.OfflineDir = common::TrimRight(text.substr(start, (*bangs)[OfflineDirField] - start));
  // A whole number, nothing before or after its digits.
  const std::string_view flag = WarmBootField(text, *bangs);
  const auto [end, error] =
      std::from_chars(flag.data(), flag.data() + flag.size(), line.WarmBootFlag);
  if (flag.empty() || !std::isdigit(static_cast<unsigned char>(flag.front())) ||
      error != std::errc() || end != flag.data() + flag.size()) {
    throw common::FileError(common::ErrTypeMismatch, "Type mismatch");
  }
  return line;
}

std::optional<std::string> CommandLineRefusal(const std::vector<std::string>& arguments) {
  const std::string text = JoinArguments(arguments);
  try {
    (void)ParseCommandLine(text);
    return std::nullopt;
  } catch (const common::FileError&) {
    const auto bangs = FieldEnds(text);
    if (!bangs) return "the command line does not hold the ten fields";
    return "the WARM-BOOT field (field 10) is \"" + std::string(WarmBootField(text, *bangs)) +
           "\": it takes a whole number, digits only, up to " +
           std::to_string(std::numeric_limits<int>::max());
  }
}

void Main(OnlineProgram& program, const std::vector<std::string>& arguments,
          const std::filesystem::path& currentFolder) {
  try {
    StartProgram(program, arguments, currentFolder);
  } catch (const common::FileError& error) {
    ui::MsgBox(forms::Env().Dialogs(),
               error.Description() + textio::FormatNumber(error.Number(), "##########"),
               ui::Buttons::OK, ui::Icon::Stop, OnlineTitle);
    EndProgram(program.state, 1);
  } catch (const std::exception& error) {
    ui::MsgBox(forms::Env().Dialogs(), error.what(), ui::Buttons::OK, ui::Icon::Stop, OnlineTitle);
    EndProgram(program.state, 1);
  }
}

}  // namespace torve::online
