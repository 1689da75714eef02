/*
 * Checks the text typed for a tag, giving name problems as operator messages and a description's
 * quotes as a plain yes or no.
 */
#include "torve/common/TagNameRules.h"

namespace torve::common {

std::vector<std::string> TagNameCharacterProblems(const std::string& name) {
  static const std::string kAllowed =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-:";
  std::vector<std::string> messages;
  if (name.find_first_not_of(kAllowed) != std::string::npos) {
    messages.emplace_back("Valid TagName Characters are A-Z, 0-9, _, -, and : Only - Please Retry");
  }
  // An empty name passes both tests, and "-a b" collects both messages because the tests are
  // independent.
  if (!name.empty() && (name.front() == ':' || name.front() == '-' || name.front() == '_')) {
    messages.emplace_back("Valid TagName Must Start With A-Z or 0-9 Only - Please Retry");
  }
  return messages;
}

bool DescriptionHasQuote(std::string_view description) {
  return description.find_first_of("\"'") != std::string_view::npos;
}

}  // namespace torve::common
