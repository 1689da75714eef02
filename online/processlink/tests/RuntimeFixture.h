#pragma once
// The common ground of the run-time tests: the displayed controller LINK1 (entry 1) with 2 MVs,
// 3 CVs and 1 DV and every plant tag set, the online queue, link input files dated by the virtual
// clock, and a recording OPC module.

#include <map>
#include <string>
#include <vector>

#include "LinkFixture.h"
#include "torve/processlink/OpcModule.h"

namespace torve::processlink::testing {

class RecordingOpc : public OpcModule {
 public:
  void Connect(const std::string&, const std::string&, const std::string&) override {}
  long AddReadItem(const std::string&) override { return 1; }
  long AddWriteItem(const std::string&) override { return 1; }
  bool ReadAll(std::vector<OpcValue>& values) override;
  void WriteOne(const OpcValue& value, long handle) override;
  bool WriteAll(const std::vector<OpcValue>& values) override;
  void Disconnect() override {}
  std::string ConnectRefusal() const override { return refusal; }

  std::vector<OpcValue> items;  // what ReadAll hands out, from index 1
  bool connected = true;        // false: ReadAll fails
  std::string refusal;          // what ConnectRefusal says
  int reads = 0;
  bool writesTaken = true;  // false: WriteAll reports a write that failed
  std::vector<std::pair<OpcValue, long>> singleWrites;
  std::vector<std::vector<OpcValue>> listWrites;
};

class RuntimeFixture : public LinkFixture {
 protected:
  RuntimeFixture();

  // Writes the queue file: header "0", LINK1 current, then `entries` ("\"LINK1\",0,0,1,60").
  void PutQueue(const std::vector<std::string>& entries);
  // The read part's length of LINK1: its N.
  int ReadCount() const;
  // N values "0" with the given link indexes replaced; `count` values in all.
  std::vector<std::string> Values(const std::map<int, std::string>& set, int count) const;
  std::vector<std::string> Values(const std::map<int, std::string>& set) const {
    return Values(set, ReadCount());
  }
  // Writes <name>/<name><extension> with the header and `values`, dated `age` seconds before
  // the virtual clock's now: by default a file its writer finished two seconds ago, quiet enough
  // to be taken at the first look (a time without a fraction of a second counts as the end of its
  // second, so one a second old may have been written just now).
  void PutInput(const std::string& name, const std::string& extension,
                const std::vector<std::string>& values, int age = 2);
  std::filesystem::path InputPath(const std::string& name, const std::string& extension) const;
  // Seconds of virtual time since the test began.
  double Elapsed() const;

  RecordingOpc opc;

 private:
  ui::WallTime start_;
};

}  // namespace torve::processlink::testing
