/*
 * Replaces a tag's name in the quoted, fixed-width name fields of a controller's files.
 * RenameTagInControllerFiles passes the bytes of each file through RenameInText; it does not check
 * the new name itself, which is what NewTagNameProblem is for. The offline files are all read
 * before the first is written, so their old bytes are at hand if a later write fails. The online
 * file comes last, once the offline files are done, and its failure does not undo them.
 */
#include "torve/workbench/TagRename.h"

#include <utility>

#include "torve/common/Text.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/workbench/TagEntryRules.h"

namespace torve::workbench {
namespace {

constexpr std::size_t kNameWidth = 16;

bool IsQuote(char c) {
  return c == '\'' || c == '"';
}

// The position of the first name field of [begin, end) holding `upperName`, or npos.
std::size_t FindNameField(const std::string& bytes, std::size_t begin, std::size_t end,
                          const std::string& upperName) {
  // A field takes 18 bytes, a quote, 16 characters and the same quote again, so the closing quote
  // sits at q + 17 and must lie before `end`. A shorter line never enters the loop.
  for (std::size_t q = begin; q + kNameWidth + 1 < end; ++q) {
    const char quote = bytes[q];
    if (!IsQuote(quote) || bytes[q + kNameWidth + 1] != quote) continue;
    if (common::ToUpper(std::string_view(bytes).substr(q + 1, kNameWidth)) == upperName) {
      return q + 1;
    }
  }
  return std::string::npos;
}

// Offline failures leave every offline file with the old name; an online failure leaves only the
// interface file with it.
constexpr const char* kOfflineKept = "Tag Name Not Changed In Any File";
constexpr const char* kOnlineKept = "Tag Name Changed In The Offline Files Only";

std::string Failure(const char* what, const std::filesystem::path& file, const char* consequence) {
  return std::string(what) + file.string() + "\r\n" + consequence;
}

}  // namespace

// Works line by line and changes at most one field in each, the first that matches without regard
// to case. The name is padded to 16 characters before the search, so FIC1 does not match a field
// holding FIC10.
std::string RenameInText(const std::string& bytes, const std::string& oldName,
                         const std::string& newName) {
  const std::string upperName = common::ToUpper(common::FixedWidth(oldName, kNameWidth));
  const std::string replacement = common::FixedWidth(newName, kNameWidth);
  std::string result = bytes;
  std::size_t begin = 0;
  while (begin < result.size()) {
    std::size_t end = result.find('\n', begin);
    end = end == std::string::npos ? result.size() : end;
    const std::size_t at = FindNameField(result, begin, end, upperName);
    // Old and new field are both 16 characters, so the text keeps its length and `end` still marks
    // the end of this line.
    if (at != std::string::npos) result.replace(at, kNameWidth, replacement);
    begin = end + 1;
  }
  return result;
}

std::optional<std::string> NewTagNameProblem(const std::string& newName,
                                             const common::TagTable& table, int row) {
  if (newName.empty() || newName.front() == ' ' || newName.find('.') != std::string::npos) {
    return "Tag Name Cannot Start With a Space Or Have a '.' - Please Retry";
  }
  const std::string name = common::TrimRight(common::FixedWidth(newName, kNameWidth));
  const auto problems = TagNameCharacterProblems(name);
  if (!problems.empty()) return problems.front();
  if (NameTaken(table, name, row)) return DuplicateTagNameText;
  return std::nullopt;
}

RenameOutcome RenameTagInControllerFiles(const RenameFiles& files, const std::string& oldName,
                                         const std::string& newName,
                                         const RenameProgress& progress) {
  struct Content {
    std::filesystem::path path;
    std::string bytes;
  };
  RenameOutcome outcome;
  std::vector<Content> read;
  for (const auto& file : files.offline) {
    const auto path = fs::FindFile(file);
    // A file that is not found is skipped, not counted as a failure.
    if (!path) continue;
    auto bytes = fs::ReadFile(*path);
    if (!bytes) {
      outcome.failure = Failure("Unable To Read File ", *path, kOfflineKept);
      return outcome;
    }
    read.push_back({*path, std::move(bytes).value()});
  }
  for (std::size_t i = 0; i < read.size(); ++i) {
    progress(read[i].path, false);
    const auto written =
        fs::ReplaceFile(read[i].path, RenameInText(read[i].bytes, oldName, newName));
    if (!written) {
      outcome.failure = Failure("Unable To Write File ", read[i].path, kOfflineKept);
      // Puts back the files before `i` from the bytes read earlier. If the third write fails,
      // files 0 and 1 are restored, and a failed restore adds its own line to the message.
      for (std::size_t j = 0; j < i; ++j) {
        if (!fs::ReplaceFile(read[j].path, read[j].bytes)) {
          outcome.failure += "\r\nUnable To Restore File " + read[j].path.string();
        }
      }
      return outcome;
    }
    progress(read[i].path, true);
  }
  // Set before the online file is tried, so it stays true when that step fails.
  outcome.offlineRenamed = true;

  const auto online = fs::FindFile(files.online);
  if (!online) return outcome;
  progress(*online, false);
  auto bytes = fs::ReadFile(*online);
  if (!bytes) {
    outcome.failure = Failure("Unable To Read File ", *online, kOnlineKept);
    return outcome;
  }
  const auto written = fs::ReplaceFile(*online, RenameInText(bytes.value(), oldName, newName));
  if (!written) {
    outcome.failure = Failure("Unable To Write File ", *online, kOnlineKept);
    return outcome;
  }
  progress(*online, true);
  return outcome;
}

}  // namespace torve::workbench
