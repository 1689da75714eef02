#pragma once
// The program's local time zone set to a chosen one while an object lives (the tests run with
// TZ=UTC): for the hour the clock is set back in autumn and the like.

#include <cstdlib>
#include <ctime>
#include <string>

namespace torve::online::testing {

class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    if (const char* now = std::getenv("TZ")) saved_ = now;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~LocalZone() {
    ::setenv("TZ", saved_.c_str(), 1);
    ::tzset();
  }
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

 private:
  std::string saved_ = "UTC";
};

}  // namespace torve::online::testing
