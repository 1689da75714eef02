#include "torve/processlink/FileTexts.h"

namespace torve::processlink {

bool HoldsQuoteOrLineEnd(std::string_view text) {
  return text.find_first_of("\"\r\n") != std::string_view::npos;
}

}  // namespace torve::processlink
