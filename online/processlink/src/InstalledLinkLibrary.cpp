#include "torve/processlink/InstalledLinkLibrary.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "torve/forms/Services.h"
#include "torve/sys/ProgramNames.h"

namespace torve::processlink {
namespace {

using std::chrono::steady_clock;

// How often a caller waiting for a start or a stop lets the window's events run, and how often
// the start's progress is read from the library's events that the start runs.
constexpr std::chrono::milliseconds LibraryCallEventStep{10};
constexpr std::chrono::milliseconds StartProgressLook{10};
// The library's own limit of one call to its server: the longest the program's end waits for the
// library's thread, and the waits once a stop from the system has come.
constexpr std::chrono::seconds CallLimit{5};

// The library's message boxes, shown on the window thread without waiting for their answer.
class WindowMessages : public ui::Dialogs {
 public:
  WindowMessages(ui::Clock& windowClock, ui::Dialogs& windowDialogs)
      : clock_(windowClock), dialogs_(windowDialogs) {}

  ui::Answer ShowMessage(const ui::Message& message) override {
    clock_.Post([&dialogs = dialogs_, message] { dialogs.ShowMessage(message); });
    return ui::Answer::OK;
  }
  std::optional<std::string> AskText(const std::string&, const std::string&,
                                     const std::string&) override {
    return std::nullopt;
  }
  bool ShowPrinterSetup() override { return false; }

 private:
  ui::Clock& clock_;
  ui::Dialogs& dialogs_;
};

bool Ended(const std::shared_future<int>& call) {
  return call.valid() && call.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

InstalledLinkLibrary::~InstalledLinkLibrary() {
  Detach(steady_clock::time_point::max());
}

LinkLibraryThread& InstalledLinkLibrary::Thread() {
  if (!thread_) {
    messages_ = std::make_unique<WindowMessages>(forms::Env().Clock(), forms::Env().Dialogs());
    thread_ = std::make_unique<LinkLibraryThread>();
  }
  return *thread_;
}

bool InstalledLinkLibrary::Ready() {
  if (!library_.Load()) return false;
  if (!hosted_) {
    library_.AttachHost(*thread_, *messages_);
    hosted_ = true;
  }
  return true;
}

template <class Answer, class Work>
Answer InstalledLinkLibrary::OnThread(Answer refused, Work work) {
  if (longCall_.valid() && !Ended(longCall_)) return refused;
  return Thread().Queue([this, refused, &work] { return Ready() ? work() : refused; }).get();
}

int InstalledLinkLibrary::AwaitLong(std::function<std::int32_t()> call) {
  ui::Clock& window = forms::Env().Clock();
  // The window's events may queue another start or stop meanwhile: this caller waits for its own.
  const std::shared_future<int> outcome = Thread().Queue([this, call = std::move(call)]() -> int {
    const int answer = Ready() ? call() : 0;
    if (hosted_) percent_ = library_.READ_PERCENT();
    return answer;
  });
  longCall_ = outcome;
  while (!Ended(outcome)) {
    if (window.WaitsCutShort() || steady_clock::now() >= waitsEndBy_) return 0;
    if (outcome.wait_for(LibraryCallEventStep) != std::future_status::ready) window.ProcessEvents();
  }
  return outcome.get();
}

int InstalledLinkLibrary::Initialize(const std::string& name, long readCount, long writeCount,
                                     int opcSwitch, const std::string& server1,
                                     const std::string& server2, const std::string& topic,
                                     const std::string& computer) {
  return OnThread(0, [&] {
    return library_.INITIALIZE(name.c_str(), static_cast<std::int32_t>(readCount),
                               static_cast<std::int32_t>(writeCount), opcSwitch, server1.c_str(),
                               server2.c_str(), topic.c_str(), computer.c_str());
  });
}

// The name's length is the library's flag: a tag of no name is kept empty.
int InstalledLinkLibrary::AddTag(long index, const std::string& name, long length) {
  return OnThread(0, [&] {
    return library_.ADD_TAG(static_cast<std::uint32_t>(index), name.c_str(),
                            static_cast<std::int32_t>(length));
  });
}

int InstalledLinkLibrary::ReadValueList(float* values) {
  return OnThread(0, [&] { return library_.READ_VALUE_LIST(values); });
}

int InstalledLinkLibrary::WriteValue(const std::string& name, float value) {
  return OnThread(0, [&] { return library_.WRITE_VALUE(name.c_str(), value); });
}

int InstalledLinkLibrary::WriteValueList(const float* values) {
  return OnThread(0, [&] { return library_.WRITE_VALUE_LIST(values); });
}

int InstalledLinkLibrary::StartCommunications() {
  percent_ = 0.0f;
  return AwaitLong([this] {
    // The start runs the host's events between its steps: its progress is read there, for the
    // window to show meanwhile.
    const ui::Clock::TimerId progress =
        thread_->StartTimer(StartProgressLook, [this] { percent_ = library_.READ_PERCENT(); });
    const int answer = library_.START_COMMUNICATIONS();
    thread_->StopTimer(progress);
    return answer;
  });
}

int InstalledLinkLibrary::StopCommunications() {
  return AwaitLong([this] { return library_.STOP_COMMUNICATIONS(); });
}

int InstalledLinkLibrary::SetFrequency(int seconds) {
  return OnThread(0, [&] { return library_.SET_FREQUENCY(seconds); });
}

float InstalledLinkLibrary::ReadPercent() {
  return OnThread(percent_.load(), [&] {
    percent_ = library_.READ_PERCENT();
    return percent_.load();
  });
}

int InstalledLinkLibrary::DebugMode(int on) {
  return OnThread(0, [&] { return library_.DEBUG_MODE(on); });
}

void InstalledLinkLibrary::EndWaitsBy(steady_clock::time_point deadline) {
  waitsEndBy_ = std::min(waitsEndBy_, deadline);
  // A start under way ends at its next step: the library's stop, run from the events the start
  // runs between its steps, closes what it made so far.
  if (thread_ && longCall_.valid() && !Ended(longCall_)) {
    thread_->Post([this] {
      if (hosted_) library_.STOP_COMMUNICATIONS();
    });
  }
}

bool InstalledLinkLibrary::Detach(steady_clock::time_point deadline) {
  if (!thread_) return true;
  thread_->Queue([this] {
    if (!hosted_) return;
    library_.DetachHost();
    hosted_ = false;
  });
  if (!thread_->EndBy(std::min(deadline, waitsEndBy_))) return false;
  thread_.reset();
  messages_.reset();
  longCall_ = {};
  return true;
}

namespace {

// Both live until the process ends and are never destroyed: the host lent to the library shows
// its messages through the program's clock, which is gone by the time static objects would be
// destroyed, and its thread must end before the library's unload (both done before, see
// ProgramLinkHostRelease).
InstalledLinkLibrary& Installed() {
  static auto* const installed = [] {
    const auto folder = sys::ProgramFolder();
    const std::string name(sys::LinuxFileName("torvelnk.dll").value_or("libtorvelnk.so"));
    auto* file =
        new linklib::LinkLibrary(folder ? folder.value() / name : std::filesystem::path(name));
    return new InstalledLinkLibrary(*file);
  }();
  return *installed;
}

}  // namespace

LinkLibrary& ProgramLinkLibrary() {
  return Installed();
}

void LimitProgramLinkLibraryWaits() {
  Installed().EndWaitsBy(steady_clock::now() + CallLimit);
}

ProgramLinkHostRelease::~ProgramLinkHostRelease() {
  if (Installed().Detach(steady_clock::now() + CallLimit)) return;
  // The library's thread is still inside a call that waits on its server: the library's unload
  // at the process's end would run under it. The program's work is done and its files written;
  // the process ends here, with the program's exit code.
  std::fflush(nullptr);
  std::_Exit(exitCode_);
}

}  // namespace torve::processlink
