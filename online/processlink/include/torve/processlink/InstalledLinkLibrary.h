#pragma once
// The process link's calls of libtorvelnk.so: the tag registration, the read of the read tags'
// values, the writes, and the start and stop of its communications, all made on one thread of
// the library's own (LinkLibraryThread), never on the window thread.

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "torve/linklib/LinkLibrary.h"
#include "torve/processlink/LinkLibraryThread.h"
#include "torve/processlink/LinkState.h"
#include "torve/ui/Clock.h"
#include "torve/ui/Dialogs.h"

namespace torve::processlink {

class InstalledLinkLibrary : public LinkLibrary {
 public:
  // `library` must outlive this object. The library's thread is made at the first call: there
  // the library is loaded and lent a host over that thread's clock, its message boxes shown on
  // the window thread; while it cannot be loaded every call returns 0. Calls come from the
  // window thread.
  explicit InstalledLinkLibrary(linklib::LinkLibrary& library) : library_(library) {}
  // Takes the host back and ends the library's thread, waiting for the call under way.
  ~InstalledLinkLibrary() override;
  InstalledLinkLibrary(const InstalledLinkLibrary&) = delete;
  InstalledLinkLibrary& operator=(const InstalledLinkLibrary&) = delete;

  // The caller waits for these on the library's thread; while a start or a stop is under way
  // there they are not made and return 0 (ReadPercent: the percentage last read).
  int Initialize(const std::string& name, long readCount, long writeCount, int opcSwitch,
                 const std::string& server1, const std::string& server2, const std::string& topic,
                 const std::string& computer) override;
  int AddTag(long index, const std::string& name, long length) override;
  int ReadValueList(float* values) override;
  int WriteValue(const std::string& name, float value) override;
  int WriteValueList(const float* values) override;
  int SetFrequency(int seconds) override;
  float ReadPercent() override;
  int DebugMode(int on) override;
  // The start and the stop run on the library's thread, however long the server takes; the
  // caller waits for their outcome letting the window's events run, until it comes, the waits
  // are cut short (a stop from the system), or the deadline of EndWaitsBy passes. 0 when the
  // outcome has not come; it is then taken on the library's thread, and a later call waits its
  // turn behind it.
  int StartCommunications() override;
  int StopCommunications() override;

  // From now on every wait for the library's thread, the end at Detach included, ends by
  // `deadline` (set when the program is asked to stop), and a start under way is stopped at its
  // next step. Window thread.
  void EndWaitsBy(std::chrono::steady_clock::time_point deadline);
  // Takes the host back from the library (its timer stopped) and ends the library's thread,
  // waiting for the call under way until `deadline`; false when it had not ended by then (the
  // thread is still inside the library). The next call makes a new thread.
  bool Detach(std::chrono::steady_clock::time_point deadline);

 private:
  // Runs `work` on the library's thread once it is loaded and lent its host, and waits for its
  // answer; `refused` without waiting while a start or a stop is under way, and when the library
  // cannot be loaded.
  template <class Answer, class Work>
  Answer OnThread(Answer refused, Work work);
  // Queues the start or the stop and waits for its outcome as StartCommunications says.
  int AwaitLong(std::function<std::int32_t()> call);
  LinkLibraryThread& Thread();
  // On the library's thread: loads the library and lends it the host once; false while it
  // cannot be loaded.
  bool Ready();

  linklib::LinkLibrary& library_;
  std::unique_ptr<LinkLibraryThread> thread_;
  // The window thread's services, taken when the thread is made, for the library's message boxes.
  std::unique_ptr<ui::Dialogs> messages_;
  // Touched on the library's thread only.
  bool hosted_ = false;
  // The start or the stop last queued, and the percentage the start last showed.
  std::shared_future<int> longCall_;
  std::atomic<float> percent_ = 0.0f;
  std::chrono::steady_clock::time_point waitsEndBy_ = std::chrono::steady_clock::time_point::max();
};

// From now on the waits for the program's link library (ProgramLinkLibrary) end within the
// library's limit of one call to its server: called as soon as a stop from the system arrives.
void LimitProgramLinkLibraryWaits();

// Takes the host lent to the program's link library (ProgramLinkLibrary) back when it goes: made
// after the program's clock, it goes before it, so that nothing of the library, its unload at
// the process's end included, calls a host whose clock has gone. Its thread is ended within the
// library's call limit (or by the deadline a stop from the system set); a thread still inside a
// call of the library by then ends with the process, which ends at once with the program's exit
// code: nothing of the process is torn down under it.
class ProgramLinkHostRelease {
 public:
  ProgramLinkHostRelease() = default;
  ~ProgramLinkHostRelease();
  // Notes the program's exit code for such an end; returns it.
  int EndWith(int exitCode) {
    exitCode_ = exitCode;
    return exitCode;
  }
  ProgramLinkHostRelease(const ProgramLinkHostRelease&) = delete;
  ProgramLinkHostRelease& operator=(const ProgramLinkHostRelease&) = delete;

 private:
  int exitCode_ = 0;
};

}  // namespace torve::processlink
