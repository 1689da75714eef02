#include "torve/forms/AccessKeys.h"

#include <cctype>
#include <set>

namespace torve::forms {

char AccessKeyOf(std::string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return static_cast<char>(std::toupper(caption[i + 1]));
    ++i;
  }
  return 0;
}

std::vector<std::string> WithOwnAccessKeys(const std::vector<std::string>& captions) {
  std::set<char> used;
  for (const std::string& caption : captions) {
    if (const char key = AccessKeyOf(caption); key != 0) used.insert(key);
  }
  std::vector<std::string> shown = captions;
  for (std::string& caption : shown) {
    if (caption == "-" || AccessKeyOf(caption) != 0) continue;
    for (std::size_t i = 0; i < caption.size(); ++i) {
      const auto c = static_cast<unsigned char>(caption[i]);
      if (caption[i] == '&') {
        ++i;  // the plain "&" of "&&"
        continue;
      }
      const char key = static_cast<char>(std::toupper(c));
      if (c > 127 || !std::isalnum(c) || used.count(key) != 0) continue;
      used.insert(key);
      caption.insert(i, 1, '&');
      break;
    }
  }
  return shown;
}

}  // namespace torve::forms
