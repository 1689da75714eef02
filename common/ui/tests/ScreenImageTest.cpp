/*
 * Tests saving a picture of a form as a bitmap, from the prompt for a name and the check of that
 * name to the wait, the write and the note of success. A fixture gives each test a visible form
 * and a temporary folder. The answers for the dialogs have to be queued before SaveScreenImage is
 * called, because it asks while it runs. Afterwards the tests look at the folder, the caption and
 * the clock.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <system_error>

#include "TestFiles.h"
#include "torve/common/ui/ScreenImage.h"
#include "torve/common/ui/ScreenScale.h"
#include "torve/forms/Label.h"
#include "torve/forms/testing/Harness.h"

namespace torve::screens {
namespace {

namespace fs = std::filesystem;
using forms::testing::TestEnvironment;

// Joining an empty name to the folder gives it a closing separator, so the prompt shows it ending
// in TEST/ and not TEST.
std::string PromptFor(const fs::path& folder) {
  return "Screen Image will be Saved in Sub Directory - \r\n" + (folder / "").string() +
         " With .BMP Extension - Enter File Name: ";
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which the size check in the test catches.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScreenImage : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_);
    form_.Move(0, 0, 4500, 3000);
    label_.Move(150, 150, 3000, 400);
    label_.SetCaption("TORVE");
    form_.Show();
  }
  // The order of the members matters: the environment comes before the form and outlives it, temp_
  // comes before folder_, whose path is built from it, and form_ comes before the label placed on
  // it.
  TestEnvironment env_;
  torve::fs::testing::TempFolder temp_;
  const fs::path folder_ = temp_ / "TEST";
  forms::Form form_{"SCREEN"};
  forms::Label label_{form_, "Label1"};
};

TEST_F(ScreenImage, SavesABitmapOfTheFormUnderTheNameGiven) {
  // The two spaces at the end are dropped, so the file is shot.BMP.
  env_.dialogs.ExpectInput(PromptFor(folder_), std::string("shot  "));
  const auto start = env_.clock.Now();
  EXPECT_TRUE(SaveScreenImage(form_, folder_));
  // The hourglass wait of 0.75 s ends at the first tick past it.
  EXPECT_GT(env_.clock.Now() - start, std::chrono::milliseconds(750));
  EXPECT_LT(env_.clock.Now() - start, std::chrono::milliseconds(800));
  const std::string bytes = ReadAll(folder_ / "shot.BMP");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // The picture is the form's own (not the desktop's), cut at the stretched design area.
  const QImage saved(QString::fromStdString((folder_ / "shot.BMP").string()));
  EXPECT_EQ(saved.width(), form_.Snapshot().Width());
  EXPECT_FALSE(fs::exists(folder_ / "shot.BMP.new"));
  EXPECT_FALSE(forms::IsHourglass());
}

TEST_F(ScreenImage, EmptyOrCancelledNamesSaveNothingAndFolderPartsAreRefused) {
  struct Case {
    std::optional<std::string> answer;
    std::optional<std::string> message;
  };
  // Cancelling and a blank name end without a message. Either kind of slash counts as a folder
  // part, and ".." is refused although it has no slash.
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {std::string("   "), std::nullopt},
      {std::string("../x"),
       std::string("Invalid File Name: ../x\r\nEnter A Name Without A Folder")},
      {std::string("..\\x"),
       std::string("Invalid File Name: ..\\x\r\nEnter A Name Without A Folder")},
      {std::string(".."), std::string("Invalid File Name: ..\r\nEnter A Name Without A Folder")},
  };
  for (const Case& c : cases) {
    env_.dialogs.ExpectInput(PromptFor(folder_), c.answer);
    if (c.message) env_.dialogs.ExpectMessage({"TORVE", *c.message, torve::ui::Icon::Exclamation});
    EXPECT_FALSE(SaveScreenImage(form_, folder_));
    // Fails if a queued message was not shown, so a refusal without its warning does not pass.
    EXPECT_TRUE(env_.dialogs.AllAnswered());
  }
  EXPECT_TRUE(fs::is_empty(folder_));
  // "../x" would have landed beside the folder and not in it, so an empty folder alone proves too
  // little.
  EXPECT_FALSE(fs::exists(folder_.parent_path() / "x.BMP"));
}

// A save that fails says why, and leaves what stood under the name as it was.
TEST_F(ScreenImage, AFailedSaveNamesItsCauseAndKeepsWhatWasThere) {
  struct Case {
    const char* name;
    fs::path folder;
    std::function<void()> prepare;
    int cause;  // the system's error behind it
  };
  // The second case puts a folder with something in it under the picture's name, so the save can
  // neither write there nor quietly replace it. It is made in prepare, when its turn comes, so the
  // first case runs without it.
  const Case cases[] = {
      {"a missing folder", folder_ / "none", [] {}, ENOENT},
      {"a folder of the file's name", folder_,
       [this] { fs::create_directories(folder_ / "shot.BMP" / "inside"); }, EISDIR},
  };
  for (const Case& c : cases) {
    c.prepare();
    // A save that works adds a note to the caption, so an unchanged caption shows that a failed
    // one did not claim success.
    const std::string caption = form_.Caption();
    env_.dialogs.ExpectInput(PromptFor(c.folder), std::string("shot"));
    env_.dialogs.ExpectMessage(
        {"TORVE",
         "Screen Image Could Not Be Saved: " + (c.folder / "shot.BMP").string() + ": " +
             std::generic_category().message(c.cause),
         torve::ui::Icon::Stop});
    EXPECT_FALSE(SaveScreenImage(form_, c.folder)) << c.name;
    EXPECT_EQ(form_.Caption(), caption) << c.name;
  }
  EXPECT_TRUE(fs::is_directory(folder_ / "shot.BMP" / "inside"));
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// A save done says what it wrote where and when: in the window's caption after its own text, a
// later save's note in place of the earlier one's; or where the window asks for it.
TEST_F(ScreenImage, ASaveDoneSaysWhatItWroteInTheCaptionOrWhereAsked) {
  form_.SetCaption("Screen");
  const std::string note = "Saved shot.BMP in " + folder_.string() + " at ";
  // The time of day cannot be known beforehand, so the text is split: its start must equal
  // `before` and all the rest must be a time such as 12:34:56. A second note after the first would
  // fail the match. The std::min keeps substr from throwing when the text is shorter than
  // expected.
  const auto expectNote = [&](const std::string& said, const std::string& before) {
    EXPECT_EQ(said.substr(0, before.size()), before) << said;
    EXPECT_TRUE(std::regex_match(said.substr(std::min(said.size(), before.size())),
                                 std::regex(R"(\d\d:\d\d:\d\d)")))
        << said;
  };
  for (int save = 1; save <= 2; ++save) {
    env_.dialogs.ExpectInput(PromptFor(folder_), std::string("shot"));
    EXPECT_TRUE(SaveScreenImage(form_, folder_));
    expectNote(form_.Caption(), "Screen - " + note);
  }
  const std::string caption = form_.Caption();
  std::string confirmed;
  env_.dialogs.ExpectInput(PromptFor(folder_), std::string("shot"));
  // With a function passed in, the note goes there without the caption's own text before it, and
  // the caption keeps the note of the previous save.
  EXPECT_TRUE(SaveScreenImage(form_, folder_, WorkbenchProfile(),
                              [&](const std::string& said) { confirmed = said; }));
  expectNote(confirmed, note);
  EXPECT_EQ(form_.Caption(), caption);
}

// The profile changes the title of the prompt and the length of the wait, here just over 0.3 s
// instead of 0.75 s.
TEST_F(ScreenImage, TheOnlineProgramAsksUnderItsOwnTitleAndWaitsLess) {
  env_.dialogs.ExpectInput(PromptFor(folder_), std::string("online"));
  const auto start = env_.clock.Now();
  EXPECT_TRUE(SaveScreenImage(form_, folder_, OnlineProfile()));
  EXPECT_EQ(env_.dialogs.Shown().back().title, "TORVEON");
  EXPECT_GT(env_.clock.Now() - start, std::chrono::milliseconds(300));
  EXPECT_LT(env_.clock.Now() - start, std::chrono::milliseconds(350));
  EXPECT_TRUE(fs::exists(folder_ / "online.BMP"));
  EXPECT_FALSE(forms::IsHourglass());
}

TEST(ScreenImageName, PlainNamesOnly) {
  // Dots within a name are allowed, as in "a..b", but "." and ".." name folders. The colon is
  // refused because "C:shot" names a drive on Windows, and a tab is refused although a space is
  // not.
  const std::pair<const char*, bool> cases[] = {
      {"shot", true},  {"a..b", true},    {"screen 1", true}, {"", false},
      {".", false},    {"..", false},     {"../x", false},    {"a/b", false},
      {"a\\b", false}, {"C:shot", false}, {"a\tb", false}};
  for (const auto& [name, plain] : cases) EXPECT_EQ(IsPlainFileName(name), plain) << name;
}

}  // namespace
}  // namespace torve::screens
