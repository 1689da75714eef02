#pragma once
// Doubles of the window services for headless tests: each records what the program asked of it.

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "torve/forms/Services.h"

namespace torve::forms::testing {

// What a print on the failing test printer says.
inline constexpr const char* kFailingPrinterText =
    "Cannot print on the printer Test Printer: it did not take the page";

class RecordingPrinting : public Printing {
 public:
  void PrintForm(const Form& form) override;
  void BeginDocument() override { ++depth_; }
  std::optional<std::filesystem::path> EndDocument() override;
  // The captions of the forms printed, one entry per copy, in order.
  std::vector<std::string> printed;
  // The documents sent (print jobs), each the captions of its pages in order.
  std::vector<std::vector<std::string>> documents;
  // What EndDocument says the next document sent replaced.
  std::optional<std::filesystem::path> replacing;
  // While set, every print fails: its caption goes to `failed` and std::runtime_error is thrown
  // with kFailingPrinterText.
  bool failing = false;
  std::vector<std::string> failed;

 private:
  int depth_ = 0;
  std::vector<std::string> pages_;  // of the document open
};

class RecordingMedia : public Media {
 public:
  using Media::PlaySound;
  void PlaySound(const std::filesystem::path& waveFile, PlayRange range) override {
    sounds.push_back(waveFile);
    ranges.push_back(range);
    playing = true;
  }
  void StopSound() override { playing = false; }
  void Beep() override { ++beeps; }
  void ShowHelp(const std::filesystem::path& helpFile, int topic) override {
    helpTopics.emplace_back(helpFile, topic);
  }
  std::vector<std::filesystem::path> sounds;
  std::vector<PlayRange> ranges;
  bool playing = false;  // a sound was started and not stopped
  int beeps = 0;
  std::vector<std::pair<std::filesystem::path, int>> helpTopics;
};

class RecordingLauncher : public Launcher {
 public:
  struct Launch {
    std::vector<std::string> argv;
    std::filesystem::path folder;
    WindowStyle style = WindowStyle::Normal;
    bool waited = false;
  };
  void Start(const std::vector<std::string>& argv, const std::filesystem::path& folder,
             WindowStyle style) override;
  int StartAndWait(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                   WindowStyle style) override;

  std::vector<Launch> launches;
  // Runs for every program started, after it is recorded: a test writes here the files the
  // program would have written.
  std::function<void(const Launch&)> onStart;
  // The exit status StartAndWait reports.
  int exitStatus = 0;
  // Programs (argv[0]) that cannot be started: starting one throws std::runtime_error.
  std::set<std::string> missing;
};

class FakeInstanceLocks : public InstanceLocks {
 public:
  std::unique_ptr<Claim> TryClaim(const std::string& title) override;
  bool IsRunning(const std::string& title) const override { return held.count(title) != 0; }
  // The titles held now, by this program or (set by the test) by others.
  std::set<std::string> held;
};

class MemoryClipboard : public Clipboard {
 public:
  void Clear() override {
    text.clear();
    image = Picture();
  }
  void SetText(const std::string& newText) override { text = newText; }
  std::string Text() const override { return text; }
  void SetImage(const Picture& newImage) override { image = newImage; }
  std::string text;
  Picture image;
};

// Answers modal forms from a queue: each expected form (by its form name, so screens sharing one
// form class with different captions are told apart by what they are) gets an action that works
// the form and must hide or unload it. An unexpected modal form, or one left open by its action,
// throws std::logic_error naming it.
class ScriptedModals : public ModalRunner {
 public:
  void Expect(const std::string& formName, std::function<void(Form&)> action);
  void RunModal(Form& form) override;
  bool AllShown() const { return expected_.empty(); }

 private:
  std::deque<std::pair<std::string, std::function<void(Form&)>>> expected_;
};

// Records the end of the program instead of ending the test process; every form is unloaded
// without events, as at a real end.
class RecordingProgram : public Program {
 public:
  void End(int exitCode) override;
  std::optional<int> exitCode;
};

}  // namespace torve::forms::testing
