/*
 * Runs a LinkCore on scripted transports, with the test's temporary folder as the process's
 * current folder, and reads back the lnktrace.log found there. Make has to come before Init,
 * AddTags and StartLogging, which use core unchecked. The core takes ownership of the transports,
 * so dde and opc are only borrowed pointers into it.
 */
#include "LinkFixture.h"

#include <cctype>
#include <fstream>
#include <optional>

namespace torve::linklib::testing {

ui::WallTime TestStart() {
  using namespace std::chrono;
  return ui::WallTime{sys_days{year{2026} / 3 / 4}.time_since_epoch() + 5h + 6min + 7s};
}

LinkFixture::LinkFixture() : previousFolder_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder.path());
}

LinkFixture::~LinkFixture() {
  // The core lets go of the host while both exist, and is then destroyed first; by member order
  // alone the host would go before it. Both are null if Make never ran.
  if (core) core->AttachHost(nullptr);
  if (host) host->Revoke();
  core.reset();
  // Leaves the temporary folder before its member is destroyed.
  std::filesystem::current_path(previousFolder_);
}

void LinkFixture::Make(std::unique_ptr<link::OpcClient> client) {
  auto scripted = std::make_unique<link::testing::ScriptedDdeTransport>();
  dde = scripted.get();
  if (!client) {
    auto recording = std::make_unique<link::testing::RecordingOpcClient>();
    opc = recording.get();
    client = std::move(recording);
  }
  core = std::make_unique<LinkCore>(std::move(scripted), std::move(client));
  host = std::make_unique<ClockHost>(clock, dialogs);
  core->AttachHost(host->Host());
}

std::int32_t LinkFixture::Init(std::int32_t reads, std::int32_t writes, std::int32_t opcSwitch,
                               const char* server1, const char* server2, const char* topic,
                               const char* machine) {
  return core->Initialize("TEST    ", reads, writes, opcSwitch, server1, server2, topic, machine);
}

void LinkFixture::AddTags(const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(core->AddTag(static_cast<std::uint32_t>(i), names[i].c_str(),
                           static_cast<std::int32_t>(names[i].size())),
              1)
        << names[i];
  }
}

void LinkFixture::StartLogging() {
  core->DebugMode(1);
  // Counts lines rather than clearing the file, so LogLines still returns the earlier ones.
  logSkip_ = LogLines().size();
}

std::vector<std::string> LinkFixture::LogLines() const {
  std::vector<std::string> lines;
  std::ifstream in(folder / "lnktrace.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

namespace {

// The text of a log line "text, name, "yyyy/mm/dd", "hh:mm:ss"", or nothing for another shape.
std::optional<std::string> LineText(const std::string& line) {
  static const std::string kStamp = R"(, "0000/00/00", "00:00:00")";  // 0: a digit
  if (line.size() < kStamp.size()) return std::nullopt;
  const std::size_t stampAt = line.size() - kStamp.size();
  for (std::size_t i = 0; i < kStamp.size(); ++i) {
    const char c = line[stampAt + i];
    const bool fits =
        kStamp[i] == '0' ? std::isdigit(static_cast<unsigned char>(c)) != 0 : c == kStamp[i];
    if (!fits) return std::nullopt;
  }
  // The last separator before the stamp ends the text, so commas inside the text survive: in `A,
  // B, TEST, "2026/03/04", "05:06:07"` the stamp starts at 10, the search finds 4, and `A, B` is
  // returned.
  const std::size_t nameAt = line.rfind(", ", stampAt - 1);
  if (nameAt == std::string::npos) return std::nullopt;
  return line.substr(0, nameAt);
}

}  // namespace

std::vector<std::string> LinkFixture::LoggedTexts() const {
  std::vector<std::string> texts;
  const std::vector<std::string> lines = LogLines();
  for (std::size_t i = logSkip_; i < lines.size(); ++i) {
    const std::optional<std::string> text = LineText(lines[i]);
    EXPECT_TRUE(text.has_value()) << lines[i];
    // A misshapen line fails the test but is kept whole, so later texts keep their positions.
    texts.push_back(text.value_or(lines[i]));
  }
  return texts;
}

}  // namespace torve::linklib::testing
