#include "torve/forms/AccessKeys.h"

#include <cctype>
#include <set>

namespace torve::forms {
namespace {

bool CanBeKey(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= 127 && std::isalnum(u) != 0;
}

// The position of the mark ("&" not doubled) in `caption`, or npos.
std::size_t MarkAt(std::string_view caption) {
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (i + 1 == caption.size() || caption[i + 1] != '&') return i;
    ++i;
  }
  return std::string_view::npos;
}

// Marks the first letter or digit of `caption` that is not in `used` (and takes it); leaves the
// caption as it is when there is none.
void MarkFreeKey(std::string& caption, std::set<char>& used) {
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      ++i;  // the plain "&" of "&&"
      continue;
    }
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i])));
    if (!CanBeKey(caption[i]) || used.count(key) != 0) continue;
    used.insert(key);
    caption.insert(i, 1, '&');
    return;
  }
}

}  // namespace

char AccessKeyOf(std::string_view caption) {
  const std::size_t mark = MarkAt(caption);
  if (mark == std::string_view::npos || mark + 1 == caption.size()) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[mark + 1])));
}

std::vector<std::string> WithOwnAccessKeys(const std::vector<std::string>& captions) {
  std::vector<std::string> shown = captions;
  std::set<char> used;
  std::vector<bool> keyed(shown.size(), false);
  // A marked key stays with the first caption that marks it; a later one that marks the same key,
  // or a character that cannot be a key, loses its mark.
  for (std::size_t n = 0; n < shown.size(); ++n) {
    std::string& caption = shown[n];
    const std::size_t mark = MarkAt(caption);
    if (mark == std::string::npos) continue;
    const char key = AccessKeyOf(caption);
    if (mark + 1 < caption.size() && CanBeKey(caption[mark + 1]) && used.insert(key).second) {
      keyed[n] = true;
    } else {
      caption.erase(mark, 1);
    }
  }
  for (std::size_t n = 0; n < shown.size(); ++n) {
    if (shown[n] != "-" && !keyed[n]) MarkFreeKey(shown[n], used);
  }
  return shown;
}

}  // namespace torve::forms
