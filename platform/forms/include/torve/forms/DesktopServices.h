#pragma once
// The desktop implementations of the services, owned together and installed for the life of a
// windowed program:
//
//   int main(int argc, char** argv) {
//     torve::forms::DesktopServices desktop(argc, argv);
//     ... show the first form ...
//     return desktop.Run();
//   }

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "torve/forms/Services.h"

class QApplication;
class QImage;
class QPainter;
class QPrinter;

namespace torve::forms {

class QtClock;
class QtDialogs;
class SysLauncher;
class SysInstanceLocks;

// Prints forms where a QPrinter points: the printer chosen in the set-up dialog, or a PDF file.
// Each document is made on a fresh printer with that one's settings, as a print that fails leaves
// its printer active for good (no later print, nor a new choice in the set-up dialog, takes); its
// pages follow one another on that printer, so a document of several pages is one job and one
// file. A page that fails ends the document: the pages before it are sent. The copies chosen in
// the set-up dialog are made once: by the printer when it makes copies, else (a file) by printing
// the pages again, each page after itself or, collated, the whole document after itself.
class QtPrinting : public Printing {
 public:
  explicit QtPrinting(QPrinter& printer);
  ~QtPrinting() override;
  void PrintForm(const Form& form) override;
  bool HasPrinter() const override;
  void BeginDocument() override;
  std::optional<std::filesystem::path> EndDocument() override;

 private:
  // Sends the open document, if any; says whether it replaced a file.
  std::optional<std::filesystem::path> Finish();
  // Draws `image` on the painter's current page, scaled to fit it.
  static void DrawPage(QPainter& painter, const QImage& image);

  QPrinter& printer_;
  int depth_ = 0;  // documents open
  std::unique_ptr<QPrinter> job_;
  std::unique_ptr<QPainter> painter_;
  std::optional<std::filesystem::path> replacing_;
  bool failed_ = false;
  int repeats_ = 1;            // times the open document prints each page
  bool collated_ = true;       // copies of the whole document rather than of each page
  std::vector<QImage> pages_;  // the pages of a collated document to repeat at its end
};

// Prints every form into one PDF file instead of on a printer.
void PrintToPdf(QPrinter& printer, const std::filesystem::path& file);

class QtClipboard : public Clipboard {
 public:
  void Clear() override;
  void SetText(const std::string& text) override;
  std::string Text() const override;
  void SetImage(const Picture& picture) override;
};

// Sounds are played with the desktop's wave player when one is installed (started from an
// argument list, never a shell); the player stops at the range's end and starts at the file's
// beginning. Help topics are recorded in the program's log stream, as the desktop has no viewer
// for the help files; a help file that is not there is said in a box.
class DesktopMedia : public Media {
 public:
  ~DesktopMedia() override;
  using Media::PlaySound;
  void PlaySound(const std::filesystem::path& waveFile, PlayRange range) override;
  void StopSound() override;
  void Beep() override;
  void ShowHelp(const std::filesystem::path& helpFile, int topic) override;

 private:
  int player_ = 0;  // the process id of the sound playing, 0 for none
};

// Runs a modal form in a nested event loop until it is hidden or unloaded.
class QtModalRunner : public ModalRunner {
 public:
  void RunModal(Form& form) override;
};

// Ends the program: unloads every form and leaves the event loop with the exit code. An end asked
// for before the event loop runs (a start-up that ends the program) is kept for the run.
class QtProgram : public Program {
 public:
  void End(int exitCode) override;
  const std::optional<int>& EndedWith() const { return endedWith_; }

 private:
  std::optional<int> endedWith_;
};

class DesktopServices {
 public:
  DesktopServices(int& argc, char** argv);
  ~DesktopServices();
  // Runs the event loop until the program ends; returns its exit code, at once when the program
  // has already ended.
  int Run();
  const Services& Installed() const { return services_; }

 private:
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QtClock> clock_;
  std::unique_ptr<QtDialogs> dialogs_;
  std::unique_ptr<QtPrinting> printing_;
  std::unique_ptr<DesktopMedia> media_;
  std::unique_ptr<QtClipboard> clipboard_;
  std::unique_ptr<SysLauncher> launcher_;
  std::unique_ptr<SysInstanceLocks> instances_;
  std::unique_ptr<QtModalRunner> modal_;
  std::unique_ptr<QtProgram> program_;
  Services services_;
  std::unique_ptr<ScopedServices> scope_;
};

}  // namespace torve::forms
