#pragma once
// Reading the texts the system describes itself with (internal).

#include <string>
#include <string_view>

namespace torve::sys {

struct ReleaseNumbers {
  int major = 0;
  int minor = 0;
  int build = 0;

  bool operator==(const ReleaseNumbers&) const = default;
};

// The leading "major.minor.build" numbers of a kernel release ("6.1.0-18-amd64" -> 6, 1, 0); a
// number that is not there is 0.
ReleaseNumbers ParseRelease(std::string_view release);

// The PRETTY_NAME of an os-release file's text, quotes and escapes removed; empty when missing.
std::string PrettyName(std::string_view osRelease);

// The full name of an account's comment field: the text before its first comma.
std::string FullNameOf(std::string_view gecos);

}  // namespace torve::sys
