#pragma once
// The services that forms and screens reach outside themselves for: modal dialogs, time,
// printing, sounds and help, starting programs, single-instance claims, the clipboard, modal
// forms and ending the program. A program installs the desktop implementations once at start; a
// test installs doubles (forms/testing) for its own lifetime.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "torve/forms/Picture.h"
#include "torve/ui/Clock.h"
#include "torve/ui/Dialogs.h"

namespace torve::forms {

class Form;

// Prints images of forms.
class Printing {
 public:
  virtual ~Printing() = default;
  // Prints the form as it looks now, scaled to fit one page, once. A print that fails throws
  // std::runtime_error saying which printer or file failed and why.
  virtual void PrintForm(const Form& form) = 0;
  // Whether a printer, or a file to print into, has been chosen: without one every print fails.
  virtual bool HasPrinter() const { return true; }
  // Opens a document: the forms printed until the matching EndDocument are its pages, in order,
  // and go out as one print job (one file). Documents nest: an inner pair adds its pages to the
  // outer document. A print outside any document is a document of its own.
  virtual void BeginDocument() {}
  // Closes the document opened last; when it is the outermost, sends it. Returns the file the
  // document replaced when it was printed into a file that existed before, else nothing. Throws
  // std::runtime_error, as PrintForm does, when the document could not be finished.
  virtual std::optional<std::filesystem::path> EndDocument() { return std::nullopt; }
};

// The part of a wave file to play: from `from` to `to` (the end of the file when unset).
struct PlayRange {
  std::chrono::milliseconds from{0};
  std::optional<std::chrono::milliseconds> to;

  bool operator==(const PlayRange&) const = default;
};

// Short sounds and help topics.
class Media {
 public:
  virtual ~Media() = default;
  // Plays (a range of) a wave file without waiting for it to end, stopping any sound still
  // playing; a missing file plays nothing.
  virtual void PlaySound(const std::filesystem::path& waveFile, PlayRange range) = 0;
  void PlaySound(const std::filesystem::path& waveFile) { PlaySound(waveFile, PlayRange{}); }
  // Stops the sound playing now, if any.
  virtual void StopSound() = 0;
  // The desktop's short warning sound.
  virtual void Beep() = 0;
  // Opens `helpFile` at topic number `topic`.
  virtual void ShowHelp(const std::filesystem::path& helpFile, int topic) = 0;
};

enum class WindowStyle { Normal, Minimized, Maximized, Hidden };

// Starts programs from an argument list; never through a shell.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts argv[0] with the arguments argv[1..] in `folder` (empty: the current folder) and
  // returns at once. Throws std::runtime_error naming the program when it cannot be started.
  virtual void Start(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                     WindowStyle style) = 0;
  // Starts the program like Start and returns its exit status once it has ended.
  virtual int StartAndWait(const std::vector<std::string>& argv,
                           const std::filesystem::path& folder, WindowStyle style) = 0;
};

// Running instances of the system's programs, known by their instance title ("TORVE",
// "TORVEON - NAME"). One process at a time holds a title.
class InstanceLocks {
 public:
  // Held while this process runs under a title; released when destroyed.
  class Claim {
   public:
    virtual ~Claim() = default;
  };

  virtual ~InstanceLocks() = default;
  // Claims `title` for this process; nullptr when another holder has it. Throws
  // std::runtime_error, describing the cause, when the claim cannot be checked at all (a lock
  // folder that is a file or belongs to another user).
  virtual std::unique_ptr<Claim> TryClaim(const std::string& title) = 0;
  // True when some process (this one included) holds `title`.
  virtual bool IsRunning(const std::string& title) const = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void Clear() = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string Text() const = 0;
  virtual void SetImage(const Picture& picture) = 0;
};

// Runs a form shown modally: returns once the form has been hidden or unloaded.
class ModalRunner {
 public:
  virtual ~ModalRunner() = default;
  virtual void RunModal(Form& form) = 0;
};

// The end of the program.
class Program {
 public:
  virtual ~Program() = default;
  // Unloads every form and ends the program with `exitCode` once control returns to the event
  // loop. Callers return from their handler right after.
  virtual void End(int exitCode) = 0;
};

// The installed services. Each accessor throws std::logic_error naming the service when none is
// installed.
struct Services {
  ui::Dialogs* dialogs = nullptr;
  ui::Clock* clock = nullptr;
  forms::Printing* printing = nullptr;
  forms::Media* media = nullptr;
  forms::Launcher* launcher = nullptr;
  forms::InstanceLocks* instances = nullptr;
  forms::Clipboard* clipboard = nullptr;
  forms::ModalRunner* modal = nullptr;
  forms::Program* program = nullptr;

  ui::Dialogs& Dialogs() const;
  ui::Clock& Clock() const;
  forms::Printing& Printing() const;
  forms::Media& Media() const;
  forms::Launcher& Launcher() const;
  forms::InstanceLocks& Instances() const;
  forms::Clipboard& Clipboard() const;
  forms::ModalRunner& Modal() const;
  forms::Program& Program() const;
};

// The services installed now.
const Services& Env();

// Installs services for its own lifetime and puts back the previous ones when destroyed.
class ScopedServices {
 public:
  explicit ScopedServices(const Services& services);
  ~ScopedServices();
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  Services previous_;
};

}  // namespace torve::forms
