#pragma once
// An OPC client module in front of another that keeps every list of values written through it,
// with the time, and hands everything else on.

#include <string>
#include <utility>
#include <vector>

#include "torve/processlink/OpcModule.h"
#include "torve/ui/Clock.h"

namespace torve::console::testing {

class WriteRecordingModule : public processlink::OpcModule {
 public:
  struct WriteList {
    ui::WallTime time;
    std::vector<processlink::OpcValue> values;
  };

  // `module` and `clock` must outlive this object.
  WriteRecordingModule(processlink::OpcModule& module, const ui::Clock& clock)
      : module_(module), clock_(clock) {}

  void Connect(const std::string& server, const std::string& topic,
               const std::string& title) override {
    module_.Connect(server, topic, title);
  }
  long AddReadItem(const std::string& tag) override { return module_.AddReadItem(tag); }
  long AddWriteItem(const std::string& tag) override { return module_.AddWriteItem(tag); }
  void Disconnect() override { module_.Disconnect(); }
  bool ReadAll(std::vector<processlink::OpcValue>& values) override {
    return module_.ReadAll(values);
  }
  void WriteOne(const processlink::OpcValue& value, long handle) override {
    singles.push_back({handle, value});
    module_.WriteOne(value, handle);
  }
  bool WriteAll(const std::vector<processlink::OpcValue>& values) override {
    lists.push_back({clock_.Now(), values});
    return module_.WriteAll(values);
  }
  std::string ConnectRefusal() const override { return module_.ConnectRefusal(); }
  std::string WriteFailure() const override { return module_.WriteFailure(); }
  bool WritesOnTheirWay() const override { return module_.WritesOnTheirWay(); }
  bool SettleWritesOnTheirWay() override { return module_.SettleWritesOnTheirWay(); }
  bool WritesOnTheirWayEnded() const override { return module_.WritesOnTheirWayEnded(); }
  bool AwaitWritesOnTheirWay() override { return module_.AwaitWritesOnTheirWay(); }

  std::vector<WriteList> lists;
  // Every single written, with the handle of its item.
  std::vector<std::pair<long, processlink::OpcValue>> singles;

 private:
  processlink::OpcModule& module_;
  const ui::Clock& clock_;
};

}  // namespace torve::console::testing
