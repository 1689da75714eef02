#include "torve/common/TagFile.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "ItemReading.h"
#include "torve/common/ControllerName.h"
#include "torve/common/FileError.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/NumberText.h"

namespace torve::common {
namespace {

// Length of a tag line of the previous layout, which ends after the seventh flag field.
constexpr std::size_t PreviousLayoutLength = 77;
// Column of flag k (0..6) on a tag line.
constexpr std::size_t FlagColumn(int k) {
  return 50 + 4 * static_cast<std::size_t>(k);
}

constexpr char Tag::*Flags[] = {&Tag::TagSpFlag,       &Tag::TagDvFlag,     &Tag::TagRampFlag,
                                &Tag::TagAnalyzerFlag, &Tag::TagSafetyFlag, &Tag::TagQualityFlag,
                                &Tag::TagEconFlag};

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

float ScaleValue(std::string_view line, std::size_t first, std::size_t last) {
  const auto value = textio::ParseFloat(textio::ColumnField(line, first, last));
  if (!value) throw FileError::TypeMismatch();
  return *value;
}

void StoreName(NameList& names, int index, const std::string& name) {
  if (index < 1 || index > MaxInputs) throw FileError::Subscript();
  names[index] = name;
}

std::string TagLine(const Tag& tag) {
  std::string line = textio::ApostropheText(tag.TagName, TagNameWidth) + "," +
                     textio::ApostropheText(tag.TagDesc, TagDescWidth);
  for (const auto flag : Flags) line += "," + textio::ApostropheText(std::string(1, tag.*flag), 1);
  line += "," + textio::ScaleField(tag.TagScaleAdd) + "," + textio::ScaleField(tag.TagScaleMult) +
          "," + textio::ApostropheText(tag.TagTransform, 4) + ",";
  return line;
}

std::string MvAsDvLine(const MvAsDvRow& row, int numMV) {
  std::string line = textio::ApostropheText(row[0], TagNameWidth);
  for (int j = 1; j <= std::min(numMV, MaxMvAsDvColumns); ++j) {
    if (!TrimRight(row[j]).empty()) line += "," + textio::ApostropheText(row[j], TagNameWidth);
  }
  return line + ",";
}

std::string CountMessage(const char* text, int limit, bool orZero) {
  return std::string(text) + " " + std::to_string(limit) + (orZero ? OrIsZeroText : "");
}

// The messages of the role counts outside their limits, CVs, DVs, MVs in this order: above 40,
// 10 and 30, or negative, and with `zeroRefused` no CV or no MV.
std::vector<std::string> CountsOutsideLimits(const RoleCounts& counts, bool zeroRefused) {
  const int least = zeroRefused ? 1 : 0;
  std::vector<std::string> messages;
  if (counts.NumCV < least || counts.NumCV > MaxCV) {
    messages.push_back(CountMessage(TooManyCvText, MaxCV, zeroRefused));
  }
  if (counts.NumDV < 0 || counts.NumDV > MaxDV) {
    messages.push_back(CountMessage(TooManyDvText, MaxDV, false));
  }
  if (counts.NumMV < least || counts.NumMV > MaxMV) {
    messages.push_back(CountMessage(TooManyMvText, MaxMV, zeroRefused));
  }
  return messages;
}

// Shows each message of CountsOutsideLimits in its own box; true when there was one.
bool ReportCountsOutsideLimits(ui::Dialogs& dialogs, const RoleCounts& counts, bool zeroRefused) {
  const auto messages = CountsOutsideLimits(counts, zeroRefused);
  for (const std::string& text : messages) {
    ui::MsgBox(dialogs, text, ui::Buttons::OK, ui::Icon::Exclamation, WorkbenchTitle);
  }
  return !messages.empty();
}

std::string CountsText(const RoleCounts& counts) {
  return std::to_string(counts.NumMV) + ", " + std::to_string(counts.NumDV) + ", " +
         std::to_string(counts.NumCV);
}

// Line 4 against the roles of the tag lines read, as the writer counts them: in a whole file each
// count must equal its role's, and in a file that ends early none may exceed it. Shows the
// refusal when they differ.
bool ReportCountsDisagreeing(const ControllerFiles& files, const RoleCounts& given,
                             const RoleCounts& found, bool whole) {
  const bool within =
      found.NumMV <= given.NumMV && found.NumDV <= given.NumDV && found.NumCV <= given.NumCV;
  if (within && (!whole || found == given)) return false;
  ui::MsgBox(files.dialogs,
             ReadOnlyPrefix + files.PathOf(".tv1").string() + TagCountsLineText +
                 CountsText(given) + TagCountsMiddleText + CountsText(found) + TagCountsEndText,
             ui::Buttons::OK, ui::Icon::Exclamation, WorkbenchTitle);
  return true;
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
  bool everyTagLine = true;          // every tag line that line 4 announced was there
};

// Reads the tag file into `table` and `stamp`, skipping each statement that fails; asks nothing
// and reports nothing but a controller-name mismatch.
TagFileContent ReadContent(const ControllerFiles& files, TagTable& table, FileStamp& stamp) {
  TagFileContent content;
  StatementTrap trap;
  table.ClearNameLists();
  std::vector<std::string> lines;
  trap.Run([&] { lines = ReadOrCreateLines(files.PathOf(".tv1")); });
  content.failure = trap.Failure();
  if (content.failure) {
    content.result = ReadResult::Failed;
    return content;
  }
  if (lines.empty()) {
    table.NumTags = 0;
    return content;
  }
  ItemReader reader(std::move(lines));

  std::string name;
  trap.Run([&] { name = reader.Text(); });
  if (!CheckControllerName(files.dialogs, files.name, name, files.PathOf(".tv1"))) {
    content.result = ReadResult::NameMismatch;
    return content;
  }
  trap.Run([&] { stamp.FileDate = reader.Text(); });
  trap.Run([&] { stamp.FileTime = reader.Text(); });
  trap.Run([&] { table.NumMV = reader.Int16(); });
  trap.Run([&] { table.NumDV = reader.Int16(); });
  trap.Run([&] { table.NumCV = reader.Int16(); });
  trap.Run([&] { reader.Int16(); });
  trap.Run([&] { reader.Int16(); });
  // Every table of the workbench is sized for the limits: a file beyond them is not read on.
  if (ReportCountsOutsideLimits(files.dialogs, {table.NumMV, table.NumDV, table.NumCV}, false)) {
    content.result = ReadResult::Failed;
    return content;
  }

  const int announced = table.NumMV + table.NumDV + table.NumCV;
  int mvs = 0, dvs = 0, cvs = 0;
  int i = 0;
  while (i < announced && !reader.AtEnd()) {
    if (i == MaxTags) {
      trap.Run([] { throw FileError::Subscript(); });
      break;
    }
    ++i;
    const std::string line = reader.Line();
    Tag& tag = table.Tags[i];
    tag.TagName = Columns(line, 2, 17);
    tag.TagDesc = Columns(line, 21, 46);
    for (int k = 0; k < 7; ++k) tag.*Flags[k] = Columns(line, FlagColumn(k), FlagColumn(k))[0];
    tag.TagScaleAdd = 0.0f;
    tag.TagScaleMult = 1.0f;
    tag.TagTransform = "NONE";
    if (TrimRight(line).size() > PreviousLayoutLength) {
      trap.Run([&] { tag.TagScaleAdd = ScaleValue(line, 77, 84); });
      trap.Run([&] { tag.TagScaleMult = ScaleValue(line, 86, 93); });
      tag.TagTransform = Columns(line, 96, 99);
    } else {
      content.previousLayout = true;
    }
    if (tag.TagDvFlag == 'X') {
      trap.Run([&] { StoreName(table.InputNames, table.NumMV + ++dvs, tag.TagName); });
    } else if (tag.TagSpFlag == 'X') {
      trap.Run([&] { StoreName(table.InputNames, ++mvs, tag.TagName); });
    }
    if (tag.TagQualityFlag == 'X') {
      trap.Run([&] { StoreName(table.OutputNames, ++cvs, tag.TagName); });
    }
  }
  table.NumTags = i;
  content.everyTagLine = i == announced;
  if (ReportCountsOutsideLimits(files.dialogs, {mvs, dvs, cvs}, false) ||
      ReportCountsDisagreeing(files, {table.NumMV, table.NumDV, table.NumCV}, CountRoles(table),
                              content.everyTagLine)) {
    content.result = ReadResult::Failed;
    return content;
  }

  for (int row = 1; row <= std::min(table.NumCV, MaxCV) && !reader.AtEnd(); ++row) {
    const std::string line = reader.Line();
    table.MvAsDv[row][0] = Columns(line, 2, 17);
    for (int k = 1; k <= MaxMvAsDvColumns; ++k) {
      const std::string mv = Columns(line, 19 * k + 2, 19 * k + 17);
      if (TrimRight(mv).empty()) break;
      table.MvAsDv[row][k] = mv;
    }
  }

  const int units = std::min(announced, MaxTags);
  for (int t = 1; t <= units && !reader.AtEnd(); ++t) {
    const std::string line = reader.Line();
    table.Tags[t].TagUnits = line.size() > 2 ? line.substr(1, line.size() - 2) : std::string();
  }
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
  for (int i = 1; i <= table.NumTags; ++i) lines.push_back(TagLine(table.Tags[i]));
  for (int i = 1; i <= table.NumCV; ++i) {
    MvAsDvRow& row = table.MvAsDv[i];
    if (TrimRight(row[0]).empty() && table.NumMV + i <= MaxTags) {
      row[0] = table.Tags[table.NumMV + i].TagName;
    }
    lines.push_back(MvAsDvLine(row, table.NumMV));
  }
  for (int i = 1; i <= table.NumMV + table.NumCV + table.NumDV; ++i) {
    lines.push_back(textio::ApostropheText(table.Tags[i].TagUnits));
  }
}

int WriteTagFile(const ControllerFiles& files, TagTable& table, FileStamp& stamp) {
  const RoleCounts counts = CountRoles(table);
  if (ReportCountsOutsideLimits(files.dialogs, counts, true)) return TagFileRefused;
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
  // Rewriting from a read that skipped a statement or missed tag lines would turn the gaps into
  // defaults and lose the rest of the file for good: such a file stays as it is.
  if (content.failure || !content.everyTagLine) {
    ReportReadFailure(files, content.failure.value_or(FileError::InputPastEnd()));
    return ReadResult::Failed;
  }
  // The sort counts roles by other flags than the reader and the writer: unless the file is
  // rewritten from the sorted table, the table and the stamp stay the ones read, which describe
  // the file as it is.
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
