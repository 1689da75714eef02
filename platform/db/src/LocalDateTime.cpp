#include "torve/db/LocalDateTime.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace torve::db {

std::vector<std::int64_t> InstantsOfLocalText(const std::string& text) {
  std::vector<std::int64_t> instants;
  for (const int daylight : {1, 0}) {
    std::tm fields{};
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &fields.tm_year, &fields.tm_mon,
                    &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec) != 6) {
      return {};
    }
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    fields.tm_isdst = daylight;
    const std::time_t instant = std::mktime(&fields);
    if (instant == static_cast<std::time_t>(-1)) continue;
    // Only an instant the local clock shows as the same text is one of its readings: this also
    // refuses a text out of range (30 February, 24:00) or with anything after it.
    std::tm shown{};
    localtime_r(&instant, &shown);
    char written[32];
    std::strftime(written, sizeof written, "%Y-%m-%d %H:%M:%S", &shown);
    if (text != written || std::find(instants.begin(), instants.end(), instant) != instants.end()) {
      continue;
    }
    instants.push_back(static_cast<std::int64_t>(instant));
  }
  std::sort(instants.begin(), instants.end());
  return instants;
}

std::optional<std::int64_t> InstantNearest(const std::string& text, std::int64_t neighbour) {
  std::optional<std::int64_t> nearest;
  for (const std::int64_t instant : InstantsOfLocalText(text)) {
    const auto distance = [&](std::int64_t at) {
      return at > neighbour ? at - neighbour : neighbour - at;
    };
    if (!nearest || distance(instant) < distance(*nearest)) nearest = instant;
  }
  return nearest;
}

}  // namespace torve::db
