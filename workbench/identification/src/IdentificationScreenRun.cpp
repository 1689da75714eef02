// The identification run of the identification screen: the options dialog, the range and the
// response time, the inputs left out, the job file, the identification program in its console
// window, and the offer of its report.

#include <cstring>

#include "torve/common/FsErrors.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/ui/Wait.h"
#include "torve/forms/Services.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/identification/IdentificationOptions.h"
#include "torve/identification/IdentificationScreen.h"
#include "torve/sys/ProgramNames.h"
#include "torve/textio/FormatPattern.h"
#include "torve/workbench/Workbench.h"

namespace torve::identification {

namespace {

using common::CrLf;
using std::chrono::milliseconds;

constexpr const char* kIdentProgram = "TORVEID.EXE";

// "Unable to Shell " with what was started, the error's number and its description.
std::string UnableToShell(const std::string& commandLine, int number,
                          const std::string& description) {
  return "Unable to Shell " + commandLine + ",  Err No: " + textio::FormatNumber(number, "#####0") +
         ",  Error Description: " + description;
}

}  // namespace

std::string IdentificationScreen::ControllerName() const {
  std::string name = workbench_.state.ActiveController();
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

void IdentificationScreen::Identify_Click() {
  RunIdentification();
}

void IdentificationScreen::RunIdentification() {
  workbench_.controller.DataChanged = true;
  if (!ConfirmOptionsAndRange()) return;
  const std::optional<int> responseTime = AskResponseTime();
  if (!responseTime) return;
  InputsLeftOut =
      Zero_check(Data, Tables.tags, workbench_.identChoices.ExcludedInputs, StartPoint, EndPoint);
  if (!InputsLeftOut.message.empty()) Tell(InputsLeftOut.message, ui::Icon::Information);
  if (InputsLeftOut.UsedInputs(Tables.tags) == 0) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
    Tell(std::string("No Independent Tags With Perturbations") +
             " Available For Analysis - ABORTING",
         ui::Icon::Stop);
#pragma GCC diagnostic pop
    return;
  }
  {
    forms::HourglassPointer busy;
    if (!WriteJobFile(*responseTime)) return;
    screens::Wait(0.3f);
    screens::Wait(0.25f);
    if (!RunIdentProgram()) return;
    screens::Wait(0.25f);
  }
  OfferReport();
}

// The options dialog, then the question whether to go on over the plotted range.
bool IdentificationScreen::ConfirmOptionsAndRange() {
  {
    forms::HourglassPointer busy;
    Timer_Replot.SetEnabled(false);
    Hide();
  }
  IdentificationOptions options(workbench_.state.ActiveController(), Tables.tags,
                                workbench_.identChoices, workbench_.state.OfflineDir / "torve.hlp");
  options.Show(forms::Modality::Modal);
  Show();
  Timer_Replot.SetEnabled(true);
  forms::SetHourglass(false);

  const CvFlags& identify = workbench_.identChoices.Options.CvIdentify;
  const int numCv = std::min(Tables.tags.NumCV, kMaxDataTags);
  if (std::find(identify.begin() + 1, identify.begin() + 1 + numCv, kYes) ==
      identify.begin() + 1 + numCv) {
    return false;
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  const ui::Answer answer =
      ui::MsgBox(forms::Env().Dialogs(),
                 std::string("Proceed With Identification Program ?") + CrLf +
                     "Data Start Point # = " + textio::FormatNumber(StartPoint, "###0") + CrLf +
                     "Data End Point #   = " + textio::FormatNumber(EndPoint, "###0") + CrLf +
                     "(Note: Start and End Times are set by Horizontal" + CrLf +
                     "Scroll Bars at the Bottom of the Screen)",
                 ui::Buttons::YesNo, ui::Icon::Information, kIdentTitle);
#pragma GCC diagnostic pop
  return answer == ui::Answer::Yes;
}

// Asks until the answer is a response time within 5..450; nothing when it is blank or cancelled.
std::optional<int> IdentificationScreen::AskResponseTime() {
  for (;;) {
    const std::optional<std::string> answer = forms::Env().Dialogs().AskText(
        "Approximate Process Response Time In Number Of Data Intervals - 5 To 450", kIdentTitle,
        "60");
    if (!answer || answer->find_first_not_of(' ') == std::string::npos) return std::nullopt;
    if (const std::optional<int> value = ResponseTimeAnswer(*answer)) return value;
  }
}

// Writes <NAME>.TID; a file that cannot be written is reported and nothing is started, since the
// program would run the job written before.
bool IdentificationScreen::WriteJobFile(int responseTime) {
  const textio::DateTimeFields now = textio::LocalFields(forms::Env().Clock().Now());
  const std::string bytes = IdentJobFileBytes(
      workbench_.state.ActiveController(), now, Tables.tags, workbench_.identChoices.Options,
      InputsLeftOut, {Data.PointCount, responseTime, StartPoint, EndPoint});
  const std::string fileName = ControllerName() + ".TID";
  const fs::Status written =
      fs::ReplaceFile(workbench_.state.OfflineDir / ControllerName() / fileName, bytes);
  if (!written) {
    common::ShowErrorMessage(forms::Env().Dialogs(), common::ToFileError(written.error()),
                             "Write Identification Job File " + fileName);
    return false;
  }
  Tables.stamp.FileDate = textio::FormatDate(now);
  Tables.stamp.FileTime = textio::FormatTime(now);
  return true;
}

// Runs the installed identification program in the controller's folder, in its console window,
// between the two sounds. False, after the "Unable to Shell" box, when it could not be started,
// ended on a signal or was ended by closing its console: its report would be an earlier run's.
bool IdentificationScreen::RunIdentProgram() {
  const std::filesystem::path program =
      workbench_.state.ProgramDir /
      std::string(sys::LinuxFileName(kIdentProgram).value_or(kIdentProgram));
  const std::string commandLine = program.string() + " " + ControllerName();
  forms::Media& media = forms::Env().Media();
  media.PlaySound(workbench_.state.OfflineDir / "begin.wav", {milliseconds(0), milliseconds(700)});
  const ConsoleRunEnd end = Console->Run(
      commandLine,
      {{program.string(), ControllerName()}, workbench_.state.OfflineDir / ControllerName()});
  media.PlaySound(workbench_.state.OfflineDir / "end.wav", {milliseconds(0), milliseconds(480)});
  switch (end.kind) {
    case ConsoleRunEnd::Kind::Ended:
      return true;
    case ConsoleRunEnd::Kind::NotStarted:
      Tell(UnableToShell(commandLine, end.error.code, end.error.Describe()), ui::Icon::Stop);
      return false;
    case ConsoleRunEnd::Kind::Signalled:
      Tell(UnableToShell(commandLine, end.signal, ::strsignal(end.signal)), ui::Icon::Stop);
      return false;
    case ConsoleRunEnd::Kind::Closed:
      Tell(UnableToShell(commandLine, end.signal, "Stopped By Closing Its Console Window"),
           ui::Icon::Stop);
      return false;
  }
  return false;
}

// Offers the report <NAME>.TDD and shows it in a read-only text window, not waited for.
void IdentificationScreen::OfferReport() {
  const std::string reportName = ControllerName() + ".TDD";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  const ui::Answer answer = ui::MsgBox(forms::Env().Dialogs(),
                                       std::string("Identification Analysis Can Be Found In File") +
                                           CrLf + reportName + CrLf + "- Display File ?",
                                       ui::Buttons::YesNo, ui::Icon::Information, kIdentTitle);
#pragma GCC diagnostic pop
  if (answer != ui::Answer::Yes) return;
  forms::SetHourglass(false);
  const std::filesystem::path report = workbench_.state.OfflineDir / ControllerName() / reportName;
  const fs::Result<std::string> readable = fs::ReadFile(report);
  auto viewer = std::make_unique<forms::TextViewer>(report.string());
  if (!readable || !viewer->LoadFile(fs::FindFile(report).value_or(report))) {
    const fs::Error error =
        readable ? fs::ErrorFromErrno(EIO, "reading " + report.string()) : readable.error();
    Tell(UnableToShell(report.string(), error.code, error.Describe()), ui::Icon::Stop);
    return;
  }
  viewer->SetState(forms::WindowState::Maximized);
  viewer->Show();
  reportViewer_ = std::move(viewer);
}

}  // namespace torve::identification
