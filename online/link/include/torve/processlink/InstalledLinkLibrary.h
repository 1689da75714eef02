#pragma once
// The process link's calls of libtorvelnk.so: the tag registration, the read of the read tags'
// values and the writes.

#include <string>

#include "torve/linklib/LinkLibrary.h"
#include "torve/processlink/LinkState.h"

namespace torve::processlink {

class InstalledLinkLibrary : public LinkLibrary {
 public:
  // `library` must outlive this object. It is loaded at the first call, and then lent a host
  // over the installed clock and dialogs; while it cannot be loaded every call returns 0.
  explicit InstalledLinkLibrary(linklib::LinkLibrary& library) : library_(library) {}

  int Initialize(const std::string& name, long readCount, long writeCount, int opcSwitch,
                 const std::string& server1, const std::string& server2, const std::string& topic,
                 const std::string& computer) override;
  int AddTag(long index, const std::string& name, long length) override;
  int ReadValueList(float* values) override;
  int WriteValue(const std::string& name, float value) override;
  int WriteValueList(const float* values) override;
  int StartCommunications() override;
  int StopCommunications() override;
  int SetFrequency(int seconds) override;
  float ReadPercent() override;
  int DebugMode(int on) override;
  // Takes the host back from the library (its timer stopped); the next call lends it again.
  void Detach();

 private:
  // Loads the library and lends it the host once; false while it cannot be loaded.
  bool Ready();

  linklib::LinkLibrary& library_;
  bool hosted_ = false;
};

// Takes the host lent to the program's link library (ProgramLinkLibrary) back when it goes: made
// after the program's clock, it goes before it, so that nothing of the library, its unload at
// the process's end included, calls a host whose clock has gone.
class ProgramLinkHostRelease {
 public:
  ProgramLinkHostRelease() = default;
  ~ProgramLinkHostRelease();
  ProgramLinkHostRelease(const ProgramLinkHostRelease&) = delete;
  ProgramLinkHostRelease& operator=(const ProgramLinkHostRelease&) = delete;
};

}  // namespace torve::processlink
