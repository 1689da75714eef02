#pragma once
// OPC writes on their way from the host's thread to the library's OPC thread: only the newest
// value of each item waits, all for one connection, so that what waits is bounded by the number
// of items however often the host writes, and a value goes with the next call that begins.

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "torve/link/OpcClient.h"

namespace torve::linklib {

struct OpcWrite {
  link::Handle item = link::kFailed;
  link::OpcVariant value;
  std::string tag;  // the name of the tag written, for the log
};

// Writes for one group of one connection.
struct OpcWrites {
  link::Handle server = link::kFailed;
  link::Handle group = link::kFailed;
  std::vector<OpcWrite> writes;
};

class OpcWriteQueue {
 public:
  // Keeps each write in place of a waiting one of its item. Writes waiting for another
  // connection or group can no longer be sent: they are moved to `dropped`. True when no send
  // was asked for since the last Take: the caller asks for one. Any thread.
  bool Put(OpcWrites writes, std::vector<OpcWrite>& dropped);
  // The writes waiting, in the order their items were first written; nothing waits afterwards,
  // and the next Put asks for a send again. Any thread.
  OpcWrites Take();

 private:
  std::mutex mutex_;
  OpcWrites waiting_;
  std::unordered_map<link::Handle, std::size_t> positions_;  // item -> its place in waiting_
  bool sendAsked_ = false;
};

}  // namespace torve::linklib
