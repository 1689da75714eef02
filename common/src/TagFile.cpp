#include "torve/common/TagFile.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "ItemReading.h"
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/TagFileReading.h"
#include "torve/common/TagLines.h"
#include "torve/common/Text.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/ListLine.h"

namespace torve::common {
namespace {

// Collects the failures of single statements: each failing statement is skipped, and the last
// failure is reported when the reading ends.
class StatementTrap {
 public:
  template <class Statement>
  void Run(Statement&& statement) {
    try {
      statement();
    } catch (const FileError& error) {
      failure_ = error;
    }
  }
  const std::optional<FileError>& Failure() const { return failure_; }

 private:
  std::optional<FileError> failure_;
};

std::string MvAsDvLine(const MvAsDvRow& row, int numMV) {
  std::string line = textio::ApostropheText(row[0], TagNameWidth);
  for (int j = 1; j <= std::min(numMV, MaxMvAsDvColumns); ++j) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
    if (!TrimRight(row[j]).empty()) line += "," + textio::ApostropheText(row[j], TagNameWidth);
#pragma GCC diagnostic pop
  }
  return line + ",";
}

// Shows each message of CountsOutsideLimits in its own box; true when there was one.
bool ReportCountsOutsideLimits(ui::Dialogs& dialogs, const RoleCounts& counts) {
  const auto messages = CountsOutsideLimits(counts);
  for (const std::string& text : messages) {
    ui::MsgBox(dialogs, text, ui::Buttons::OK, ui::Icon::Exclamation, WorkbenchTitle);
  }
  return !messages.empty();
}

// Shows the refusal of the file (ReadTagFileLines), if any; true when there was one.
bool ReportRefusal(const ControllerFiles& files, const std::optional<std::string>& refusal) {
  if (refusal) {
    ui::MsgBox(files.dialogs, *refusal, ui::Buttons::OK, ui::Icon::Exclamation, WorkbenchTitle);
  }
  return refusal.has_value();
}

bool IsReadOnly(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return false;
  return (status.permissions() & std::filesystem::perms::owner_write) ==
         std::filesystem::perms::none;
}

// What one pass over the tag file found, before anything is asked or reported.
struct TagFileContent {
  ReadResult result = ReadResult::Read;
  std::optional<FileError> failure;  // the last statement that failed, not yet reported
  bool previousLayout = false;       // a tag line ends after the seventh flag
};

// Reads the tag file into `table` and `stamp`, skipping each statement that fails; asks nothing
// and reports nothing but a controller-name mismatch.
TagFileContent ReadContent(const ControllerFiles& files, TagTable& table, FileStamp& stamp) {
  TagFileContent content;
  StatementTrap trap;
  std::vector<std::string> lines;
  trap.Run([&] { lines = ReadOrCreateLines(files.PathOf(".tv1")); });
  content.failure = trap.Failure();
  if (content.failure) {
    content.result = ReadResult::Failed;
    return content;
  }
  if (lines.empty()) {
    table.ClearNameLists();
    table.NumTags = 0;
    return content;
  }
  const std::filesystem::path path = files.PathOf(".tv1");
  ItemReader reader(lines);

  trap.Run([&] { reader.Text(); });
  if (!CheckControllerName(files.dialogs, files.name, HeaderControllerName(lines), path)) {
    content.result = ReadResult::NameMismatch;
    return content;
  }
  trap.Run([&] { stamp.FileDate = reader.Text(); });
  trap.Run([&] { stamp.FileTime = reader.Text(); });
  // Every table of the workbench is sized for the limits: a file the reading refuses leaves the
  // table as it was.
  const TagFileReading reading = ReadTagFileLines(path, lines, table);
  if (ReportRefusal(files, reading.tables ? std::nullopt : std::optional(reading.refusal))) {
    content.result = ReadResult::Failed;
    return content;
  }
  table = reading.tables->table;
  content.previousLayout = reading.tables->firstPreviousLayoutTag != 0;
  content.failure = trap.Failure();
  return content;
}

// Shows `failure` through ShowErrorMessage with the reading's context, extended by the hint on
// number formats when a text did not convert to a number.
void ReportReadFailure(const ControllerFiles& files, const FileError& failure) {
  std::string context = TagReadContext + FixedWidth(files.name, ControllerNameWidth);
  if (failure.Number() == ErrTypeMismatch) context += TagConversionContext;
  ShowErrorMessage(files.dialogs, failure, context);
}

}  // namespace

ReadResult ReadTagFile(const ControllerFiles& files, TagTable& table, FileStamp& stamp) {
  const TagFileContent content = ReadContent(files, table, stamp);
  if (content.result == ReadResult::Read && content.previousLayout && !table.TagUpgradeAsked) {
    table.TagUpgradeAsked = true;
    const auto answer = ui::MsgBox(files.dialogs, TagUpgradeText, ui::Buttons::OKCancel,
                                   ui::Icon::Question, WorkbenchTitle);
    if (answer != ui::Answer::OK) return ReadResult::UpgradeDeclined;
    return UpgradeTagFile(files, table, stamp);
  }
  if (content.failure) ReportReadFailure(files, *content.failure);
  return content.result;
}

void AppendTagFileBody(std::vector<std::string>& lines, TagTable& table) {
  for (int i = 1; i <= table.NumTags; ++i) lines.push_back(TagLineOf(table.Tags[i]));
  // Row i belongs to the i-th CV in the order of the lines, wherever the CVs' lines stand.
  std::vector<std::string> cvNames;
  for (int i = 1; i <= std::min(table.NumTags, MaxTags); ++i) {
    if (RoleOf(table.Tags[i]) == TagRole::CV) cvNames.push_back(table.Tags[i].TagName);
  }
  for (int i = 1; i <= table.NumCV; ++i) {
    MvAsDvRow& row = table.MvAsDv[i];
    const auto cv = static_cast<std::size_t>(i - 1);
    if (TrimRight(row[0]).empty() && cv < cvNames.size()) row[0] = cvNames[cv];
    lines.push_back(MvAsDvLine(row, table.NumMV));
  }
  for (int i = 1; i <= table.NumMV + table.NumCV + table.NumDV; ++i) {
    lines.push_back(textio::ApostropheText(table.Tags[i].TagUnits));
  }
}

int WriteTagFile(const ControllerFiles& files, TagTable& table, FileStamp& stamp) {
  const RoleCounts counts = CountRoles(table);
  if (ReportCountsOutsideLimits(files.dialogs, counts)) return TagFileRefused;
  table.NumMV = counts.NumMV;
  table.NumDV = counts.NumDV;
  table.NumCV = counts.NumCV;

  const std::filesystem::path path = files.PathOf(".tv1");
  std::vector<std::string> lines = NewHeader(files, stamp);
  if (IsReadOnly(path)) {
    const std::string question = ReadOnlyPrefix + path.string() + ReadOnlySuffix;
    if (ui::MsgBox(files.dialogs, question, ui::Buttons::YesNo, ui::Icon::None, WorkbenchTitle) !=
        ui::Answer::Yes) {
      return TagFileNotOverwritten;
    }
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
    if (ec) throw FileError(ErrPermissionDenied, ec.message() + ": " + path.string());
  }

  lines.push_back(textio::ListLineBuilder()
                      .Integer(table.NumMV)
                      .Integer(table.NumDV)
                      .Integer(table.NumCV)
                      .Integer(TagFileTrajectoryPoints)
                      .Integer(MovesPerMv(table.NumMV))
                      .Str());
  AppendTagFileBody(lines, table);
  ReplaceLines(path, lines);
  return TagFileWritten;
}

ReadResult UpgradeTagFile(const ControllerFiles& files, TagTable& table, FileStamp& stamp) {
  struct ClearAsked {
    TagTable& table;
    ~ClearAsked() { table.TagUpgradeAsked = false; }
  } clearAsked{table};
  const TagFileContent content = ReadContent(files, table, stamp);
  if (content.result != ReadResult::Read) {
    if (content.failure) ReportReadFailure(files, *content.failure);
    return content.result;
  }
  // Rewriting from a read that skipped a statement would turn the gap into a default and lose
  // the file's value for good: such a file stays as it is.
  if (content.failure) {
    ReportReadFailure(files, *content.failure);
    return ReadResult::Failed;
  }
  // Unless the file is rewritten from the sorted table, the table and the stamp stay the ones
  // read, which describe the file as it is.
  const TagTable tableAsRead = table;
  const FileStamp stampAsRead = stamp;
  SortTagTable(table);
  int written = TagFileRefused;
  try {
    written = WriteTagFile(files, table, stamp);
  } catch (const FileError& error) {
    ReportReadFailure(files, error);
  }
  if (written != TagFileWritten) {
    table = tableAsRead;
    stamp = stampAsRead;
  }
  return ReadResult::Read;
}

}  // namespace torve::common
