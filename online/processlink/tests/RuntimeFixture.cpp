/*
 * Puts a displayed controller, its link configuration, its queue entries and a recording OPC
 * module in place before each test. Tests then write queue and input files through the helpers,
 * with value lists sized by ReadCount and file times taken from the virtual clock. The OPC module
 * keeps what it is sent, so a test can look at it afterwards.
 */
#include "RuntimeFixture.h"

#include <chrono>

#include "torve/processlink/InterfaceFile.h"
#include "torve/textio/Lines.h"

namespace torve::processlink::testing {

bool RecordingOpc::ReadAll(std::vector<OpcValue>& values) {
  ++reads;
  if (!connected) return false;
  // Index 0 is left alone and the shorter vector ends the copy: with 4 items and 3 values,
  // values[1] and values[2] are filled.
  for (std::size_t j = 1; j < items.size() && j < values.size(); ++j) values[j] = items[j];
  return true;
}

void RecordingOpc::WriteOne(const OpcValue& value, long handle) {
  singleWrites.emplace_back(value, handle);
}

bool RecordingOpc::WriteAll(const std::vector<OpcValue>& values) {
  // Recorded before the answer is given, so a write reported as failed still shows in listWrites.
  listWrites.push_back(values);
  return writesTaken;
}

RuntimeFixture::RuntimeFixture() : start_(env.clock.Now()) {
  SetVariables(2, 3, 1);
  FillConfig();
  BuildLinkTagNames(state.Displayed().Tags, link.Config);
  state.LinkControl.TurnOn(1);
  state.LinkControl.SetPeriod(1, 20);
  state.Queue.HoldEntry(0, {.QueueName = "LINK1   "});
  state.Queue.HoldEntry(1, {.QueueName = "LINK1   "});
  link.WtOpc = &opc;
}

void RuntimeFixture::PutQueue(const std::vector<std::string>& entries) {
  std::vector<std::string> lines{"0", "\"LINK1\""};
  lines.insert(lines.end(), entries.begin(), entries.end());
  temp.Put("online/torvedbs.que", textio::JoinLines(lines));
}

int RuntimeFixture::ReadCount() const {
  const common::TagTable& t = state.Displayed().Tags;
  // With 2 MVs, 3 CVs and 1 DV this is 36 + 63 + 6 + 6 + MiscTagCount + 9 + 1, or 121 plus
  // MiscTagCount.
  return 18 * t.NumMV + 21 * t.NumCV + 6 + 6 * t.NumDV + link.Config.MiscTagCount + 3 * t.NumCV + 1;
}

std::vector<std::string> RuntimeFixture::Values(const std::map<int, std::string>& set,
                                                int count) const {
  std::vector<std::string> values(count, "0");
  // Link indexes count from 1 and the vector from 0, so index 1 sets values[0]; an index must lie
  // between 1 and `count`.
  for (const auto& [index, value] : set) values[index - 1] = value;
  return values;
}

std::filesystem::path RuntimeFixture::InputPath(const std::string& name,
                                                const std::string& extension) const {
  return state.StartUp().OnlineDir / name / (name + extension);
}

void RuntimeFixture::PutInput(const std::string& name, const std::string& extension,
                              const std::vector<std::string>& values, int age) {
  std::vector<std::string> lines{name, "\"2026/03/05\"", "\"07:59:00\""};
  lines.insert(lines.end(), values.begin(), values.end());
  std::filesystem::create_directories(state.StartUp().OnlineDir / name);
  const std::filesystem::path path = InputPath(name, extension);
  temp.Put(std::filesystem::path("online") / name / (name + extension), textio::JoinLines(lines));
  // Dated after the write, because writing stamps the file with the real time and not the virtual
  // clock's.
  std::filesystem::last_write_time(
      path, std::chrono::file_clock::from_sys(env.clock.Now() - std::chrono::seconds(age)));
}

double RuntimeFixture::Elapsed() const {
  return std::chrono::duration<double>(env.clock.Now() - start_).count();
}

}  // namespace torve::processlink::testing
