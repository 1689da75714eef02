#include "SystemInfoParsing.h"

#include <cctype>

namespace torve::sys {
namespace {

// Reads a decimal number at the front of `text` and removes it; nothing read gives 0.
int TakeNumber(std::string_view& text) {
  int value = 0;
  std::size_t used = 0;
  while (used < text.size() && std::isdigit(static_cast<unsigned char>(text[used])) != 0 &&
         value < 100000000) {
    value = value * 10 + (text[used] - '0');
    ++used;
  }
  text.remove_prefix(used);
  return value;
}

// Takes a '.' at the front, returning whether there was one.
bool TakeDot(std::string_view& text) {
  if (text.empty() || text.front() != '.') return false;
  text.remove_prefix(1);
  return true;
}

// A value of an os-release line: unquoted, or in single or double quotes with backslash escapes.
std::string Unquote(std::string_view value) {
  if (value.empty() || (value.front() != '"' && value.front() != '\'')) return std::string(value);
  const char quote = value.front();
  std::string text;
  for (std::size_t i = 1; i < value.size() && value[i] != quote; ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    text.push_back(value[i]);
  }
  return text;
}

}  // namespace

ReleaseNumbers ParseRelease(std::string_view release) {
  ReleaseNumbers numbers;
  numbers.major = TakeNumber(release);
  if (TakeDot(release)) numbers.minor = TakeNumber(release);
  if (TakeDot(release)) numbers.build = TakeNumber(release);
  return numbers;
}

std::string PrettyName(std::string_view osRelease) {
  constexpr std::string_view key = "PRETTY_NAME=";
  while (!osRelease.empty()) {
    const std::size_t end = osRelease.find('\n');
    std::string_view line = osRelease.substr(0, end);
    if (line.starts_with(key)) {
      line.remove_prefix(key.size());
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
      return Unquote(line);
    }
    if (end == std::string_view::npos) break;
    osRelease.remove_prefix(end + 1);
  }
  return {};
}

std::string FullNameOf(std::string_view gecos) {
  return std::string(gecos.substr(0, gecos.find(',')));
}

}  // namespace torve::sys
