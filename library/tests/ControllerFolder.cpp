#include "ControllerFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace torve::library::testing {
namespace {

std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> Split(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

ControllerFolder::ControllerFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "torve-library-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = pattern;
  const char* data = std::getenv("TORVE_TEST_DATA");
  if (data == nullptr) throw std::runtime_error("TORVE_TEST_DATA is not set");
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    if (entry.path().stem() == "test") {
      std::filesystem::copy_file(entry.path(), path_ / entry.path().filename());
    }
  }
}

ControllerFolder::~ControllerFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ControllerFolder::File(const std::string& ext) const {
  const auto created = path_ / ("TEST." + ext);
  return std::filesystem::exists(created) ? created : path_ / ("test." + ext);
}

void ControllerFolder::Apply(const LineChange& change) {
  const auto file = File(change.ext);
  std::vector<std::string> lines = Split(ReadBytes(file));
  std::string bytes;
  if (change.line > 0) {
    lines.at(static_cast<std::size_t>(change.line - 1)) = change.text;
    for (const auto& l : lines) bytes += l + "\r\n";
  } else {
    for (int n = 1; n < change.cutAt; ++n) bytes += lines.at(static_cast<std::size_t>(n - 1)) + "\r\n";
    bytes += lines.at(static_cast<std::size_t>(change.cutAt - 1))
                 .substr(0, static_cast<std::size_t>(change.keepChars));
  }
  WriteBytes(file, bytes);
}

void ControllerFolder::Apply(const std::vector<LineChange>& changes) {
  for (const auto& c : changes) Apply(c);
}

void ControllerFolder::Remove(const std::string& ext) { std::filesystem::remove(File(ext)); }

std::vector<std::string> ControllerFolder::Lines(const std::string& name) const {
  if (!std::filesystem::exists(path_ / name)) return {};
  return Split(ReadBytes(path_ / name));
}

int ControllerFolder::LogEntries() const {
  const auto records = Lines("TEST.log");
  int entries = 0;
  for (std::size_t n = 1; n < records.size(); ++n) {
    if (records[n].find_first_not_of(' ') != std::string::npos) ++entries;
  }
  return entries;
}

DateTime FixedNow() {
  DateTime t;
  t.year = 2026;
  t.month = 5;
  t.day = 7;
  t.hour = 9;
  t.minute = 5;
  t.second = 3;
  return t;
}

LibraryContext ControllerFolder::Context() {
  LibraryContext ctx;
  ctx.folder = path_;
  ctx.clock = FixedNow;
  auto waits = waits_;
  ctx.wait = [waits](std::chrono::milliseconds) { ++*waits; };
  return ctx;
}

std::unique_ptr<ControllerCommon> NewArea() {
  auto cc = CreateControllerCommon();
  cc->CTRL_NAME = "TEST";
  return cc;
}

}  // namespace torve::library::testing
