#pragma once
// The plant side of the OPC client modules' server tests: a second session on the OPC UA test
// server that sets the read tags and checks the written ones.

#include <map>
#include <string>
#include <vector>

#include "torve/link/UaOpcClient.h"

namespace torve::processlink::testing {

class PlantSession {
 public:
  PlantSession(const std::string& endpoint, const std::vector<std::string>& tags) {
    connection_ = client_.Connect("", endpoint);
    std::int32_t rate = 100;
    group_ = client_.AddGroup(connection_, "PLANT", rate);
    for (const std::string& tag : tags) items_[tag] = client_.AddItem(connection_, group_, tag);
  }
  bool Ready() const { return group_ > 0; }
  void Write(const std::string& tag, const link::OpcVariant& value) {
    client_.WriteItem(connection_, group_, items_.at(tag), value);
  }
  link::OpcVariant Read(const std::string& tag) {
    return client_.ReadItem(connection_, group_, items_.at(tag)).value;
  }

 private:
  link::UaOpcClient client_;
  link::Handle connection_ = link::kFailed;
  link::Handle group_ = link::kFailed;
  std::map<std::string, link::Handle> items_;
};

}  // namespace torve::processlink::testing
