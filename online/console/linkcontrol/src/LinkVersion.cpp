/*
 * Turns the outcome of reading a file's version note into a descriptive text and a number-like
 * version. Each failure returns early with a text of its own and the version 0.00, so a caller
 * gets both fields filled whatever happens.
 */
#include "LinkVersion.h"

#include "torve/sys/VersionNote.h"

namespace torve::console::linkcontrol {
namespace {

constexpr const char* NoVersion = "0.00";
constexpr const char* MissingText = "-1";

}  // namespace

LinkVersionTexts ReadLinkVersion(const std::filesystem::path& file) {
  const sys::VersionRead read = sys::ReadVersionNote(file);
  switch (read.status) {
    case sys::VersionReadStatus::NotAvailable:
      return {"Not Available", NoVersion};
    case sys::VersionReadStatus::Malformed:
      return {"Attempt Failed", NoVersion};
    case sys::VersionReadStatus::Read:
      break;
  }
  const std::optional<sys::Translation> block = read.table.FirstTranslation();
  if (!block) return {"Query Failed", NoVersion};
  // A text the note lacks becomes "-1". As a product version that has no dot, so NumberLikeVersion
  // gives "0.00" while the info text ends in "; v-1".
  const auto text = [&](const char* name) {
    return read.table.Text(sys::VersionTextKey(*block, name)).value_or(MissingText);
  };
  const std::string version = text("ProductVersion");
  return {text("ProductName") + "; v" + version, NumberLikeVersion(version)};
}

std::string NumberLikeVersion(const std::string& productVersion) {
  std::string major = "0", minor = "0", rest = "0";
  const std::size_t first = productVersion.find('.');
  if (first != std::string::npos) {
    major = productVersion.substr(0, first);
    const std::size_t second = productVersion.find('.', first + 1);
    if (second != std::string::npos) {
      minor = productVersion.substr(first + 1, second - first - 1);
      // A dot at the very end leaves rest at "0": "5.6." gives 5.60.
      if (second + 1 < productVersion.size()) rest = productVersion.substr(second + 1);
    }
  }
  return major + "." + minor + rest;
}

}  // namespace torve::console::linkcontrol
