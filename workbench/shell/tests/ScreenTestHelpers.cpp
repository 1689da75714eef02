/*
 * Makes small controller files with predictable bytes and reads files and folders back for
 * comparison. PutControllerFiles writes what ControllerFileBytes builds, so a test can call the
 * latter again for the bytes to expect. The other helpers stand alone and keep no state.
 */
#include "ScreenTestHelpers.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "torve/common/Messages.h"

namespace torve::workbench::testing {

// The name may have at most 8 characters, since the padding is 8 minus its length: "SHELL" gets
// three spaces.
std::string ControllerFileBytes(const std::string& name, const std::string& extension,
                                bool oldLayout) {
  std::string bytes;
  if (!oldLayout && (extension == "tv3" || extension == "tvf")) {
    bytes += extension == "tv3" ? "\"VERSION 5.6.3 \"\r\n" : "\"VERSION 5.6.5 \"\r\n";
  }
  bytes += "\"" + name + std::string(8 - name.size(), ' ') + "\"\r\n";
  bytes += "\"2026/05/07\"\r\n\"09:05:03\"\r\n";
  bytes += "\"" + extension + " body of " + name + "\"\r\n";
  return bytes;
}

void PutControllerFiles(const std::filesystem::path& folder, const std::string& name,
                        const std::vector<std::string>& extensions) {
  std::filesystem::create_directories(folder);
  for (const std::string& extension : extensions) {
    std::ofstream(folder / (name + "." + extension), std::ios::binary)
        << ControllerFileBytes(name, extension);
  }
}

// A file that can't be opened gives an empty string.
std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code a missing folder ends the loop at once instead of throwing.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  // Directory order is unspecified, so sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

ui::Message Msg(const std::string& text, ui::Icon icon, ui::Buttons buttons) {
  return {common::WorkbenchTitle, text, icon, buttons};
}

std::vector<std::string> SplitFields(const std::string& joined) {
  // Starting with one field makes "" one empty field and "a!!b" three.
  std::vector<std::string> fields(1);
  for (char c : joined) {
    if (c == '!') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace torve::workbench::testing
