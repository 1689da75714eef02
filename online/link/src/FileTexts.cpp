/*
 * Refuses list items holding inner quotes, line ends, NUL or 0x1A.
 */
#include "torve/processlink/FileTexts.h"

namespace torve::processlink {

bool HoldsWhatNoTextCarries(std::string_view text) {
  // Without the length, the set would end at its zero byte.
  static constexpr std::string_view uncarried("\"\r\n\0\x1a", 5);
  return text.find_first_of(uncarried) != std::string_view::npos;
}

bool ItemSurvivesRewrite(std::string_view raw) {
  if (raw.empty() || raw.front() != '"') return !HoldsWhatNoTextCarries(raw);
  // A lone quote cannot both open and close.
  return raw.size() >= 2 && raw.back() == '"' &&
         !HoldsWhatNoTextCarries(raw.substr(1, raw.size() - 2));
}

}  // namespace torve::processlink
