#include "torve/processlink/FileTexts.h"

namespace torve::processlink {

bool HoldsQuoteOrLineEnd(std::string_view text) {
  return text.find_first_of("\"\r\n") != std::string_view::npos;
}

bool ItemSurvivesRewrite(std::string_view raw) {
  if (raw.empty() || raw.front() != '"') return !HoldsQuoteOrLineEnd(raw);
  return raw.size() >= 2 && raw.back() == '"' &&
         !HoldsQuoteOrLineEnd(raw.substr(1, raw.size() - 2));
}

}  // namespace torve::processlink
