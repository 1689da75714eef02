// The identification run from the screen's "&Identify Models...": the options dialog, the
// questions, the job file, the program in its console and the report offer; first with a scripted
// console, then with the built identification program on a pseudo-terminal.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "IdentScreenFixture.h"
#include "PlantData.h"
#include "torve/common/Messages.h"
#include "torve/common/StepResponseFile.h"
#include "torve/forms/TextViewer.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/identification/IdentificationOptions.h"
#include "torve/identification/ProgramConsole.h"
#include "torve/textio/Lines.h"

namespace torve::identification {
namespace {

using forms::testing::ChooseMenu;
using forms::testing::ClickCell;
using forms::testing::DblClickPlot;

// Runs a whole identification through one menu call and checks the questions asked, the job file,
// the start of the program and the screen's state afterwards. A test queues its dialogs and
// answers in the order they will come and then chooses Identify, which works through them before
// it returns. In IdentRunTest the screen's Console points to a ScriptedConsole, so no program
// starts and the test decides how the run ended. IdentRealRunTest leaves the console alone, and
// its handler for the console window keeps the clock moving until the program has finished.
const char* const kProceed = "Proceed With Identification Program ?\r\nData Start Point # = ";
const char* const kResponsePrompt =
    "Approximate Process Response Time In Number Of Data Intervals - 5 To 450";
const ui::Message kOffer{kIdentTitle,
                         "Identification Analysis Can Be Found In File\r\nTEST.TDD\r\n- Display "
                         "File ?",
                         ui::Icon::Information, ui::Buttons::YesNo};

// A console that records each run and ends it as the test says.
class ScriptedConsole : public ConsoleRunner {
 public:
  // What was true when the program started: soundsBefore tells whether the begin sound had been
  // played by then, and `at` is read from the test clock.
  struct Run {
    std::string caption;
    std::vector<std::string> arguments;
    std::filesystem::path folder;
    std::size_t soundsBefore;
    ui::WallTime at;
  };
  ScriptedConsole(forms::testing::RecordingMedia& media, const ui::Clock& clock)
      : media_(media), clock_(clock) {}
  ConsoleRunEnd Run(const std::string& caption, const sys::ProgramStart& start) override {
    // Noted before onRun, so the sound count and the time are those of the start, whatever the
    // hook does.
    runs.push_back(
        {caption, start.arguments, start.currentFolder, media_.sounds.size(), clock_.Now()});
    if (onRun) onRun();
    return end;
  }
  // The word struct is needed: the method Run hides the type of the same name inside the class.
  std::vector<struct Run> runs;
  ConsoleRunEnd end;
  // Plays the program's part, such as writing the report; when empty, the run leaves no files.
  std::function<void()> onRun;

 private:
  forms::testing::RecordingMedia& media_;
  const ui::Clock& clock_;
};

class IdentRunTest : public testing::IdentScreenFixture {
 protected:
  IdentRunTest() { workbench.state.ProgramDir = folder / "bin"; }

  IdentificationScreen& OpenStandard() {
    PutStandardController();
    IdentificationScreen& screen = Open();
    screen.Console = &console;
    return screen;
  }

  // The options dialog marks every CV for identification.
  void ExpectOptionsIdentifyingEveryCv() {
    env.modals.Expect("IdentificationOptions", [](forms::Form& form) {
      auto& options = static_cast<IdentificationOptions&>(form);
      // One cell click marks both CVs: the numbers line of the job file then starts with 2.
      ClickCell(options.optionsGrid, 2, 4);
      ChooseMenu(options.Okay1);
    });
  }

  void ExpectProceed(ui::Answer answer = ui::Answer::Yes) {
    // kProceed ends just before the start number, so the text continues with 1; 200 is the last
    // point of the standard data. A test that moves the range builds its own text.
    env.dialogs.ExpectMessageText(std::string(kProceed) + "1\r\nData End Point #   = 200\r\n" +
                                      "(Note: Start and End Times are set by Horizontal\r\n" +
                                      "Scroll Bars at the Bottom of the Screen)",
                                  answer);
  }

  // Opens the standard controller and answers the run's questions up to the response time.
  IdentificationScreen& StartRun(const std::optional<std::string>& responseTime = "60") {
    // Chooses nothing yet: the test still adds what follows the response time, such as the report
    // offer, and then chooses Identify itself.
    IdentificationScreen& screen = OpenStandard();
    ExpectOptionsIdentifyingEveryCv();
    ExpectProceed();
    env.dialogs.ExpectInput(kResponsePrompt, responseTime);
    return screen;
  }

  std::string JobFile() const { return folder.Get("TEST/TEST.TID"); }

  ScriptedConsole console{env.media, env.clock};
};

TEST_F(IdentRunTest, RunsTheInstalledProgramInTheControllerFolderAndShowsItsReport) {
  IdentificationScreen& screen = StartRun();
  env.dialogs.ExpectMessage(kOffer, ui::Answer::Yes);
  // Written in lower case, while the offer and the viewer say TEST.TDD: the report is found
  // without regard to case.
  console.onRun = [&] { folder.Put("TEST/test.tdd", "  REPORT LINE\r\n"); };

  const std::size_t soundsBefore = env.media.sounds.size();
  const std::filesystem::path here = std::filesystem::current_path();
  const ui::WallTime chosen = env.clock.Now();
  ChooseMenu(screen.Identify);

  const std::string program = (folder / "bin" / "torveid").string();
  ASSERT_EQ(console.runs.size(), 1u);
  EXPECT_EQ(console.runs[0].arguments, (std::vector<std::string>{program, "TEST"}));
  EXPECT_EQ(console.runs[0].folder, folder / "TEST");
  EXPECT_EQ(console.runs[0].caption, program + " TEST");
  // One more than before means that the begin sound came ahead of the program and the end sound
  // did not.
  EXPECT_EQ(console.runs[0].soundsBefore, soundsBefore + 1);
  EXPECT_GE(console.runs[0].at - chosen, std::chrono::milliseconds(550));  // the two waits
  ASSERT_EQ(env.media.sounds.size(), soundsBefore + 2);
  EXPECT_EQ(env.media.sounds[soundsBefore], folder / "begin.wav");
  EXPECT_EQ(env.media.ranges[soundsBefore].to, std::chrono::milliseconds(700));
  EXPECT_EQ(env.media.sounds[soundsBefore + 1], folder / "end.wav");
  EXPECT_EQ(env.media.ranges[soundsBefore + 1].to, std::chrono::milliseconds(480));
  // The controller folder is handed to the program as its start folder; the workbench's own
  // current folder stays put.
  EXPECT_EQ(std::filesystem::current_path(), here);
  EXPECT_TRUE(workbench.controller.DataChanged);
  EXPECT_TRUE(screen.Visible());
  EXPECT_TRUE(screen.Timer_Replot.Enabled());

  const std::vector<std::string> job = textio::SplitLines(JobFile());
  // Eight lines: three of stamp, one of numbers, two CVs, one MV and one DV.
  ASSERT_EQ(job.size(), 8u);
  EXPECT_EQ(job[0], "\"TEST    \"");
  // Begins with 2 CVs, 1 MV and 1 DV; 60 is the typed response time, and the last two numbers are
  // the start and end points.
  EXPECT_EQ(job[3], "2,1,1,200,60,1,200");
  EXPECT_EQ(job[4], "'CV1             ',' ',' ', 0 , 0 , 0 ,'NONE'");
  EXPECT_EQ(job[7], "'DV1             ',' ','NONE'");
  // Skips the opening quote and takes the ten characters of the date: the screen and the job file
  // carry the same stamp.
  EXPECT_EQ(screen.Tables.stamp.FileDate, job[1].substr(1, 10));

  auto* viewer =
      dynamic_cast<forms::TextViewer*>(forms::FindLoadedForm((folder / "TEST/TEST.TDD").string()));
  ASSERT_NE(viewer, nullptr);
  EXPECT_NE(viewer->txtReport.Text().find("REPORT LINE"), std::string::npos);
  EXPECT_EQ(viewer->State(), forms::WindowState::Maximized);
}

struct FailedRunCase {
  // Becomes part of the test's name, so it holds only letters, digits and underscores and differs
  // within its suite.
  const char* label;
  ConsoleRunEnd end;
  std::string numberAndDescription;  // what the box says after the command line
};

class IdentRunFailure : public IdentRunTest, public ::testing::WithParamInterface<FailedRunCase> {};

TEST_P(IdentRunFailure, ShowsUnableToShellAndOffersNoReport) {
  IdentificationScreen& screen = StartRun();
  console.end = GetParam().end;
  const std::string program = (folder / "bin" / "torveid").string();
  env.dialogs.ExpectMessage(
      {kIdentTitle,
       "Unable to Shell " + program + " TEST,  Err No: " + GetParam().numberAndDescription,
       ui::Icon::Stop, ui::Buttons::OK});
  // No answer to the report offer is queued here. The end sound still plays, so the count grows by
  // two as after a good run.
  const std::size_t soundsBefore = env.media.sounds.size();
  ChooseMenu(screen.Identify);
  EXPECT_EQ(console.runs.size(), 1u);
  EXPECT_EQ(env.media.sounds.size(), soundsBefore + 2);
}

ConsoleRunEnd NotStarted() {
  // The path differs from the one in the command line, so the message shows that its description
  // comes from the error itself.
  return {ConsoleRunEnd::Kind::NotStarted, 0, 0,
          fs::ErrorFromErrno(ENOENT, "starting /opt/torveid")};
}

// A run that a signal ended, built field by field: g++ 12 at -O3 takes the error's text in a
// braced temporary for uninitialised.
ConsoleRunEnd EndedBySignal(ConsoleRunEnd::Kind kind, int signal) {
  ConsoleRunEnd end;
  end.kind = kind;
  end.signal = signal;
  return end;
}

// The number is the errno for a program that did not start, 2 for ENOENT, and the signal's number
// otherwise: 11 for SIGSEGV, 1 for SIGHUP. A closed console has its own wording in place of the
// signal's description.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentRunFailure,
    ::testing::Values(
        FailedRunCase{"not_started", NotStarted(),
                      "2,  Error Description: starting /opt/torveid: No such file or directory"},
        FailedRunCase{"signal", EndedBySignal(ConsoleRunEnd::Kind::Signalled, SIGSEGV),
                      "11,  Error Description: Segmentation fault"},
        FailedRunCase{"closed_console", EndedBySignal(ConsoleRunEnd::Kind::Closed, SIGHUP),
                      "1,  Error Description: Stopped By Closing Its Console Window"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(IdentRunTest, AnAbortedRunStillOffersItsReport) {
  IdentificationScreen& screen = StartRun();
  env.dialogs.ExpectMessage(kOffer, ui::Answer::No);
  // Ended with the value 1: the kind decides about the offer, not the value.
  console.end = {ConsoleRunEnd::Kind::Ended, 1, 0, {}};
  ChooseMenu(screen.Identify);
  EXPECT_EQ(console.runs.size(), 1u);
  EXPECT_EQ(forms::FindLoadedForm((folder / "TEST/TEST.TDD").string()), nullptr);
}

TEST_F(IdentRunTest, AMissingReportIsReported) {
  IdentificationScreen& screen = StartRun();
  // onRun is not set, so nothing writes the report and the Yes leads to a failed read, error 2.
  env.dialogs.ExpectMessage(kOffer, ui::Answer::Yes);
  const std::string report = (folder / "TEST/TEST.TDD").string();
  env.dialogs.ExpectMessage({kIdentTitle,
                             "Unable to Shell " + report +
                                 ",  Err No: 2,  Error Description: reading " + report +
                                 ": No such file or directory",
                             ui::Icon::Stop, ui::Buttons::OK});
  ChooseMenu(screen.Identify);
}

struct ResponseTimeCase {
  const char* label;
  // Given in this order, one for each prompt; nullopt stands for Cancel, an empty string for an
  // empty box that is accepted.
  std::vector<std::optional<std::string>> answers;
  std::optional<int> taken;  // the job's response time; nothing when the run ends
};

class IdentRunResponseTime : public IdentRunTest,
                             public ::testing::WithParamInterface<ResponseTimeCase> {};

TEST_P(IdentRunResponseTime, AsksUntilTheAnswerIsWithin5To450) {
  IdentificationScreen& screen = OpenStandard();
  ExpectOptionsIdentifyingEveryCv();
  ExpectProceed();
  for (const auto& answer : GetParam().answers) env.dialogs.ExpectInput(kResponsePrompt, answer);
  if (GetParam().taken) env.dialogs.ExpectMessage(kOffer, ui::Answer::No);
  ChooseMenu(screen.Identify);
  if (GetParam().taken) {
    EXPECT_EQ(textio::SplitLines(JobFile())[3],
              "2,1,1,200," + std::to_string(*GetParam().taken) + ",1,200");
  } else {
    EXPECT_TRUE(console.runs.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "TEST/TEST.TID"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdentRunResponseTime,
    ::testing::Values(ResponseTimeCase{"sixty", {"60"}, 60},
                      ResponseTimeCase{"too_small_then_text_then_ok", {"4.5", "abc", "5"}, 5},
                      ResponseTimeCase{"half_to_even", {"450.5"}, 450},
                      ResponseTimeCase{"leading_number", {"12x"}, 12},
                      ResponseTimeCase{"empty_ends", {""}, std::nullopt},
                      ResponseTimeCase{"cancel_ends", {std::nullopt}, std::nullopt},
                      ResponseTimeCase{"blank_after_a_retry_ends", {"500", "  "}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(IdentRunTest, WithoutACvToIdentifyNothingFollowsTheDialog) {
  IdentificationScreen& screen = OpenStandard();
  env.modals.Expect("IdentificationOptions", [](forms::Form& form) { form.Unload(); });
  ChooseMenu(screen.Identify);
  EXPECT_TRUE(console.runs.empty());
  EXPECT_TRUE(screen.Visible());
}

TEST_F(IdentRunTest, NoAnswerToProceedEndsTheRun) {
  IdentificationScreen& screen = OpenStandard();
  ExpectOptionsIdentifyingEveryCv();
  ExpectProceed(ui::Answer::No);
  ChooseMenu(screen.Identify);
  EXPECT_TRUE(console.runs.empty());
}

TEST_F(IdentRunTest, ARangeOfOnePointLeavesOutEveryInputAndStops) {
  IdentificationScreen& screen = OpenStandard();
  // One point cannot show a change, so both inputs count as unperturbed.
  screen.StartPoint = 50;
  screen.EndPoint = 50;
  ExpectOptionsIdentifyingEveryCv();
  env.dialogs.ExpectMessageText(std::string(kProceed) + "50\r\nData End Point #   = 50\r\n" +
                                    "(Note: Start and End Times are set by Horizontal\r\n" +
                                    "Scroll Bars at the Bottom of the Screen)",
                                ui::Answer::Yes);
  // The inputs are looked at after both questions, so these still have to be answered.
  env.dialogs.ExpectInput(kResponsePrompt, "60");
  env.dialogs.ExpectMessage(
      {kIdentTitle,
       "The Following Independent Variables Have NO Perturbations, or\r\n"
       "Have Been User Selected For Excluding From Identification Analysis:\r\n"
       "MV1             \r\nDV1             \r\n",
       ui::Icon::Information, ui::Buttons::OK});
  env.dialogs.ExpectMessage({kIdentTitle,
                             "No Independent Tags With Perturbations Available For Analysis - "
                             "ABORTING",
                             ui::Icon::Stop, ui::Buttons::OK});
  ChooseMenu(screen.Identify);
  EXPECT_TRUE(console.runs.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "TEST/TEST.TID"));
  EXPECT_EQ(screen.InputsLeftOut.OmittedMvCount, 1);
  EXPECT_EQ(screen.InputsLeftOut.OmittedDvCount, 1);
}

TEST_F(IdentRunTest, AJobFileThatCannotBeWrittenIsReportedAndNothingStarts) {
  IdentificationScreen& screen = OpenStandard();
  std::filesystem::create_directories(folder / "TEST/TEST.TID");  // a folder in its place
  ExpectOptionsIdentifyingEveryCv();
  ExpectProceed();
  env.dialogs.ExpectInput(kResponsePrompt, "60");
  env.dialogs.ExpectMessage({"TORVE",
                             "Error # 70\r\nError Description: writing " +
                                 (folder / "TEST/TEST.TID").string() +
                                 ": Is a directory\r\nError Location: Write Identification Job "
                                 "File TEST.TID",
                             ui::Icon::Stop, ui::Buttons::OK});
  const std::size_t soundsBefore = env.media.sounds.size();
  ChooseMenu(screen.Identify);
  EXPECT_TRUE(console.runs.empty());
  // The job file is written ahead of the begin sound, so a failed write leaves the run silent.
  EXPECT_EQ(env.media.sounds.size(), soundsBefore);
}

TEST_F(IdentRunTest, ExclusionsClearWhenTheScreenOpensAndOptionsWhenItCloses) {
  // Set before opening: the exclusion is cleared by the opening, while the options last until the
  // screen is unloaded.
  workbench.identChoices.ExcludedInputs[1] = kYes;
  workbench.identChoices.Options.CvIdentify[2] = kYes;
  workbench.identChoices.Options.CvFilterLevel[1] = 3;
  IdentificationScreen& screen = OpenStandard();
  EXPECT_EQ(workbench.identChoices.ExcludedInputs[1], kNo);
  EXPECT_EQ(workbench.identChoices.Options.CvIdentify[2], kYes);
  env.dialogs.ExpectMessageText(testing::kNoDatabaseText);
  screen.Unload();
  EXPECT_EQ(workbench.identChoices.Options.CvIdentify[2], kNo);
  EXPECT_EQ(workbench.identChoices.Options.CvFilterLevel[1], 0);
}

// The built identification program on a pseudo-terminal, on data imported from a csv file: two
// MVs acting on one CV through first-order-plus-dead-time responses.
class IdentRealRunTest : public testing::IdentScreenFixture {
 protected:
  // The Proceed text in Identify spells this out as 2000, so the two change together.
  static constexpr int kPoints = 2000;

  IdentRealRunTest() { workbench.state.ProgramDir = TORVE_IDENT_PROGRAM_DIR; }

  // Writes the csv, opens the screen and imports it through the data-file frame.
  IdentificationScreen& OpenWithPlantData(const std::vector<double>& mv2) {
    using namespace identify::testing;
    PutTags({{"MV1", 'M'}, {"MV2", 'M'}, {"CV1", 'C'}});
    const std::vector<double> mv1 = step_input(kPoints, 20.0, 1.0, 1);
    // The first number of each response is its gain, 2.0 for MV1 and -1.5 for MV2; the tests
    // expect the program to find these again from the data.
    const std::vector<double> r1 = respond(mv1, {2.0, 8.0, 5.0});
    const std::vector<double> r2 = respond(mv2, {-1.5, 10.0, 3.0});
    std::string csv = "MV1,MV2,CV1\r\nd,d,d\r\nt,t,t\r\n";
    // Nine digits take at most 16 characters, as in -1.23456789e-308, so a row needs 3 x 16 + 2
    // commas + 2 line-end characters + the closing null = 53.
    char row[96];
    for (int k = 1; k <= kPoints; ++k) {
      std::snprintf(row, sizeof row, "%.9g,%.9g,%.9g\r\n", mv1[k], mv2[k], 10.0 + r1[k] + r2[k]);
      csv += row;
    }
    folder.Put("TEST/plant.csv", csv);
    IdentificationScreen& screen = Open();
    ChooseMenu(screen.mnuSelectData);
    forms::testing::ChooseFile(screen.dataFileList, 0);
    ExpectImportQuestions(3, ui::Answer::No);
    forms::testing::Click(screen.cmdOK);
    EXPECT_EQ(screen.Data.PointCount, kPoints);
    return screen;
  }

  // Runs the identification of CV1 with a response time of 40; `answer` is typed when the
  // program asks its question.
  void Identify(IdentificationScreen& screen, const std::string& answer) {
    env.modals.Expect("IdentificationOptions", [](forms::Form& form) {
      auto& options = static_cast<IdentificationOptions&>(form);
      ClickCell(options.optionsGrid, 4, 4);
      ChooseMenu(options.Okay1);
    });
    env.dialogs.ExpectMessageText(std::string(kProceed) + "1\r\nData End Point #   = 2000\r\n" +
                                      "(Note: Start and End Times are set by Horizontal\r\n" +
                                      "Scroll Bars at the Bottom of the Screen)",
                                  ui::Answer::Yes);
    env.dialogs.ExpectInput(kResponsePrompt, "40");
    // Takes the user's place while the window is shown: it moves the test clock, types the answer
    // once and closes the window at the end, which lets Identify go on.
    env.modals.Expect("ProgramConsole", [this, answer](forms::Form& form) {
      auto& window = static_cast<ProgramConsole&>(form);
      // Real time, as the program is a real process, while the test clock moves by the Advance
      // calls below. After 300 seconds the loop gives up, so a stuck program does not keep it
      // turning forever.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(300);
      bool answered = false;
      while (window.Running() && std::chrono::steady_clock::now() < until) {
        env.Advance(std::chrono::milliseconds(20));  // the console's own poll timer reads
        // The question stays in the console's text, so without the flag the answer would be typed
        // again on later turns.
        if (!answered &&
            window.txtConsole.Text().find("CONTINUE - Y OR N ?") != std::string::npos) {
          EXPECT_TRUE(forms::testing::SavePng(
              window, std::filesystem::path(TORVE_SCREENSHOT_DIR) / "identification-console.png"));
          forms::testing::Type(window.txtConsole, answer);
          forms::testing::Key(window, forms::key::Return);
          answered = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      consoleText = window.txtConsole.Text();
      questionAsked = answered;
      if (window.IsLoaded()) window.Unload(forms::kUnloadByUser);
    });
    env.dialogs.ExpectMessage(kOffer, ui::Answer::No);
    ChooseMenu(screen.Identify);
  }

  std::string consoleText;
  bool questionAsked = false;
};

TEST_F(IdentRealRunTest, IdentifiesTheGainsOfBothMvs) {
  IdentificationScreen& screen =
      OpenWithPlantData(identify::testing::step_input(kPoints, 50.0, 2.0, 7));
  Identify(screen, "");
  EXPECT_FALSE(questionAsked);
  const auto tip = identify::testing::read_tip(folder / "TEST/TEST.tip");
  // Asserted first, because at() throws on a missing key.
  ASSERT_EQ(tip.count("CV1,MV1"), 1u) << consoleText;
  ASSERT_EQ(tip.count("CV1,MV2"), 1u) << consoleText;
  // Within 3 percent of the gain: 0.06 of 2.0 and 0.045 of 1.5.
  EXPECT_NEAR(tip.at("CV1,MV1").K, 2.0f, 0.06f);
  EXPECT_NEAR(tip.at("CV1,MV2").K, -1.5f, 0.045f);
  EXPECT_NE(consoleText.find("START TIME = "), std::string::npos) << consoleText;
}

TEST_F(IdentRealRunTest, ThePlotsTheSavedModelsAndTheComparisonFollowTheRun) {
  IdentificationScreen& screen =
      OpenWithPlantData(identify::testing::step_input(kPoints, 50.0, 2.0, 7));
  Identify(screen, "");
  int plotsOpened = 0;
  screen.OpenModelPlot = [&plotsOpened] { ++plotsOpened; };
  ChooseMenu(screen.ModelPlot);
  EXPECT_EQ(plotsOpened, 1);
  const auto plot = common::ReadStepResponseFile(fs::ReadFile(folder / "TEST/TEST.TMP").value(),
                                                 common::NameColumns::Plain);
  ASSERT_TRUE(plot.Complete);
  ASSERT_EQ(plot.Data.Models.size(), 2u);
  // Plotting hid the screen, and no plot window is there to bring it back by closing.
  screen.Show();

  env.modals.Expect("IdentificationOptions", [this](forms::Form& form) {
    workbench.identChoices.Options.CvSaveModel[1] = kYes;
    form.Unload();
  });
  ChooseMenu(screen.mnuSave);
  screen.modelFileList.SetListIndex(0);
  forms::testing::Click(screen.cmdOK2);
  const auto saved = common::ReadStepResponseFile(fs::ReadFile(folder / "TEST/TEST.tw0").value(),
                                                  common::NameColumns::Quoted);
  ASSERT_TRUE(saved.Complete);
  ASSERT_EQ(saved.Data.Models.size(), 2u);
  // The last ordinate of a step response has nearly settled at the gain; 5 percent is allowed, 0.1
  // of 2.0 and 0.075 of 1.5.
  EXPECT_NEAR(saved.Data.Models[0].Ordinates.back(), 2.0f, 0.1f);
  EXPECT_NEAR(saved.Data.Models[1].Ordinates.back(), -1.5f, 0.075f);
  EXPECT_EQ(textio::SplitLines(fs::ReadFile(folder / "TEST/TEST.tv2").value())[3], "'0'");

  // The comparison chart's title carries the report's R-squares as written there.
  const std::string report = fs::ReadFile(*fs::FindFile(folder / "TEST/TEST.TDD")).value();
  const auto full = report.find("FULLID: CHI-SQ =");
  ASSERT_NE(full, std::string::npos);
  const auto first = report.find("1stORD: CHI-SQ =", full);
  // `at` is where the label begins, two characters into its line, so at - 2 is the line's start.
  // The 7 characters from offset 50 hold the R-square, and leading blanks are dropped: " 0.9987"
  // would give "0.9987".
  const auto rSquare = [&report](std::size_t at) {
    std::string text = report.substr(at - 2 + 50, 7);
    return text.substr(text.find_first_not_of(' '));
  };
  ChooseMenu(screen.PlotAll);
  // Shift with the double click brings up the comparison chart for this plot.
  DblClickPlot(screen.dataCharts[0], forms::mouse_flags::Left | forms::mouse_flags::Shift);
  const std::string title = screen.comparisonChart[0].Title();
  EXPECT_NE(title.find("R-Sq = " + rSquare(full) + "/" + rSquare(first)), std::string::npos)
      << title;
}

TEST_F(IdentRealRunTest, TheQuestionAboutAStillInputIsAnsweredInTheConsole) {
  // One element more than there are points, since the data counts from 1.
  std::vector<double> still(kPoints + 1, 100.0);
  // A square wave of 0.5 around 100 that turns every 50 points: k / 50 is 0 up to 49, giving 99.5,
  // and 1 from 50 to 99, giving 100.5.
  for (int k = 1; k <= kPoints; ++k) still[k] += ((k / 50) % 2) ? 0.5 : -0.5;
  IdentificationScreen& screen = OpenWithPlantData(still);
  Identify(screen, "Y");
  EXPECT_TRUE(questionAsked) << consoleText;
  std::string lines = consoleText;
  // The terminal ends lines with a carriage return and a line feed; with the returns gone, the
  // search below needs only the line feed.
  std::erase(lines, '\r');
  EXPECT_NE(lines.find("CONTINUE - Y OR N ?\nY\n"), std::string::npos) << consoleText;
  EXPECT_TRUE(fs::FileExists(folder / "TEST/CV1.tid"));
  const auto tip = identify::testing::read_tip(folder / "TEST/TEST.tip");
  ASSERT_EQ(tip.count("CV1,MV1"), 1u) << consoleText;
  EXPECT_NEAR(tip.at("CV1,MV1").K, 2.0f, 0.1f);
}

}  // namespace
}  // namespace torve::identification
