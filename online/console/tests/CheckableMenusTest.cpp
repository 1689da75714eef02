// Every item of the main window that carries a tick, chosen twice through its desktop action as
// the operator does: the tick, the switch behind it and the Link Debug frame after each choice.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "torve/console/ConsoleTexts.h"
#include "torve/console/MenuTexts.h"

namespace torve::console::testing {
namespace {

// What the window shows and holds after one choice of the item.
struct AfterChoice {
  bool ticked;
  int flag;
  bool frameShown;
  bool operator==(const AfterChoice&) const = default;
};

void PrintTo(const AfterChoice& a, std::ostream* os) {
  *os << "{tick " << a.ticked << ", flag " << a.flag << ", frame " << a.frameShown << "}";
}

struct CheckableCase {
  const char* name;
  std::function<forms::Menu&(PROCESS1&)> item;
  std::function<int(PROCESS1&)> flag;
  std::string linkProgram;
  // The message each choice shows (the question's answer), empty for none.
  std::vector<std::string> messages;
  std::vector<ui::Answer> answers;
  std::vector<AfterChoice> after;
  // Set up before the first choice (a link already on).
  std::function<void(PROCESS1&)> before = {};
};

void PrintTo(const CheckableCase& c, std::ostream* os) {
  *os << c.name;
}

std::string DebugQuestion() {
  return std::string(LinkDebugWarning) + "\r\n" + LinkDebugProceed;
}

const CheckableCase kCases[] = {
    {"PreProcessExecute",
     [](PROCESS1& w) -> forms::Menu& { return w.mnuPreProcessExe; },
     [](PROCESS1& w) { return w.state.PreScriptEnabled; },
     "TORVEOPC  ",
     {ScriptSwitchSaveText, ScriptSwitchSaveText},
     {ui::Answer::OK, ui::Answer::OK},
     {{true, -1, false}, {false, 0, false}}},
    {"PostProcessExecute",
     [](PROCESS1& w) -> forms::Menu& { return w.mnuPostProcessExe; },
     [](PROCESS1& w) { return w.state.PostScriptEnabled; },
     "TORVEOPC  ",
     {ScriptSwitchSaveText, ScriptSwitchSaveText},
     {ui::Answer::OK, ui::Answer::OK},
     {{true, -1, false}, {false, 0, false}}},
    {"LinkDebugOpc",
     [](PROCESS1& w) -> forms::Menu& { return w.mnuLinkDebug; },
     [](PROCESS1& w) { return w.LinkDebugMode; },
     "TORVEOPC  ",
     {"", ""},
     {},
     {{true, -1, true}, {false, 0, false}}},
    {"LinkDebugRtpOpc",
     [](PROCESS1& w) -> forms::Menu& { return w.mnuLinkDebug; },
     [](PROCESS1& w) { return w.LinkDebugMode; },
     "rtpopc",
     {"", ""},
     {},
     {{true, -1, true}, {false, 0, false}}},
    {"LinkDebugLibraryYes",
     [](PROCESS1& w) -> forms::Menu& { return w.mnuLinkDebug; },
     [](PROCESS1& w) { return w.LinkDebugMode; },
     "TORVELNK",
     {DebugQuestion(), ""},
     {ui::Answer::Yes},
     {{true, -1, false}, {false, 0, false}}},
    {"LinkDebugLibraryNo",
     [](PROCESS1& w) -> forms::Menu& { return w.mnuLinkDebug; },
     [](PROCESS1& w) { return w.LinkDebugMode; },
     "TORVELNK",
     {DebugQuestion(), DebugQuestion()},
     {ui::Answer::No, ui::Answer::No},
     {{false, 0, false}, {false, 0, false}}},
    {"LinkDebugLinkProgram",
     [](PROCESS1& w) -> forms::Menu& { return w.mnuLinkDebug; },
     [](PROCESS1& w) { return w.LinkDebugMode; },
     "PlantLink",
     {std::string(LinkDebugNotValidPrefix) + "PLANTLINK\r\n" + LinkDebugNotValidSuffix,
      std::string(LinkDebugNotValidPrefix) + "PLANTLINK\r\n" + LinkDebugNotValidSuffix},
     {ui::Answer::OK, ui::Answer::OK},
     {{false, 0, false}, {false, 0, false}}},
    // The link's own start and stop set this tick; a choice whose question is declined sets
    // nothing, so the tick keeps showing the link as it is.
    {"LinkStatusDeclinedWhileOff",
     [](PROCESS1& w) -> forms::Menu& { return w.LinkStatus; },
     [](PROCESS1& w) { return w.state.LinkSwitch[1] == "OFF" ? 0 : -1; },
     "TORVEOPC  ",
     {"", ""},
     {},
     {{false, 0, false}, {false, 0, false}}},
    {"LinkStatusDeclinedWhileOn",
     [](PROCESS1& w) -> forms::Menu& { return w.LinkStatus; },
     [](PROCESS1& w) { return w.state.LinkSwitch[1] == "OFF" ? 0 : -1; },
     "TORVEOPC  ",
     {"", ""},
     {},
     {{true, -1, false}, {true, -1, false}},
     [](PROCESS1& w) {
       w.state.LinkSwitch[1] = "ON";
       w.LinkStatus.SetChecked(true);
     }},
};

class CheckableMenus : public ConsoleFixture,
                       public ::testing::WithParamInterface<CheckableCase> {};

TEST_P(CheckableMenus, TheTickFollowsTheHandlerThroughTheMenusOwnAction) {
  const CheckableCase& c = GetParam();
  link.program = c.linkProgram;
  PutController("PU01");
  Start("PU01", {"\"PU01\",0,0,1,60"});
  if (c.before) c.before(W());
  std::size_t answer = 0;
  for (std::size_t choice = 0; choice < c.after.size(); ++choice) {
    const std::string& message = c.messages[choice];
    if (!message.empty()) env.dialogs.ExpectMessageText(message, c.answers.at(answer++));
    forms::testing::ChooseMenu(c.item(W()));
    EXPECT_TRUE(env.dialogs.AllAnswered());
    const AfterChoice now{c.item(W()).Checked(), c.flag(W()), W().frameLink.Visible()};
    EXPECT_EQ(now, c.after[choice]) << "after choice " << choice + 1;
    EXPECT_EQ(S().DialogFlags.DialogBusy, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTickedItem, CheckableMenus, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::console::testing
