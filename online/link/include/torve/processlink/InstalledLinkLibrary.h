#pragma once
// The tag registration of the process link through the loaded libtorvelnk.so.

#include <string>

#include "torve/linklib/LinkLibrary.h"
#include "torve/processlink/LinkState.h"

namespace torve::processlink {

class InstalledLinkLibrary : public LinkLibrary {
 public:
  // `library` must be loaded and outlive this object.
  explicit InstalledLinkLibrary(linklib::LinkLibrary& library) : library_(library) {}

  int Initialize(const std::string& name, long readCount, long writeCount, int opcSwitch,
                 const std::string& server1, const std::string& server2, const std::string& topic,
                 const std::string& computer) override;
  int AddTag(long index, const std::string& name, long length) override;

 private:
  linklib::LinkLibrary& library_;
};

}  // namespace torve::processlink
