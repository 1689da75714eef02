#include "torve/identification/CsvImport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include "torve/common/FsErrors.h"
#include "torve/common/Helpers.h"
#include "torve/common/Messages.h"
#include "torve/common/TagNameRules.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/identification/CsvLine.h"
#include "torve/identification/TagDataFile.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"

namespace torve::identification {

namespace {

constexpr const char* kTitle = "TORVEID";

void Tell(CsvImportContext& context, const std::string& text, ui::Icon icon) {
  ui::MsgBox(context.dialogs, text, ui::Buttons::OK, icon, kTitle);
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

bool HasTetExtension(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  return extension.size() == 4 && fs::SameNameIgnoringCase(extension, ".tet");
}

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Deletes every regular file *.tet directly in `folder`; the first failure is returned.
std::optional<std::error_code> DeleteDataFiles(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error)
    return error == std::errc::no_such_file_or_directory ? std::nullopt : std::optional(error);
  for (const auto& entry : entries) {
    std::error_code kindError;
    if (!entry.is_regular_file(kindError) || entry.is_symlink(kindError)) continue;
    if (!HasTetExtension(entry.path())) continue;
    if (!std::filesystem::remove(entry.path(), error) && error) return error;
  }
  return std::nullopt;
}

// Reports a data file that could not be written as every failed write of the workbench is
// reported.
void ReportWriteFailure(CsvImportContext& context, const std::string& name,
                        const fs::Error& error) {
  context.progress.SetStatus("");
  common::ShowErrorMessage(context.dialogs, common::ToFileError(error),
                           kWriteFailureContext + name + ".tet");
}

// The stop of a line that holds `found` fields where the header names more: the file and the
// line's number in it, blank lines counted, as every reader names a refused line.
std::string ShortLineText(const std::string& file, std::size_t line, int found) {
  return "File " + file + ", Line " + std::to_string(line) + " Has Only " +
         textio::FormatNumber(found, "##0") + " Fields - Aborting";
}

// What is said of data rows with values after the last column: the first such line, in the
// file's numbering, and how many rows are like it.
std::string LongLinesText(const std::string& file, std::size_t firstLine, int lines, int columns) {
  return "File " + file + ", Line " + std::to_string(firstLine) + " Has Values After Column " +
         std::to_string(columns) + " - Ignored In " + std::to_string(lines) +
         (lines == 1 ? " Line" : " Lines");
}

}  // namespace

std::string CsvTagName(std::string_view field) {
  field = CsvUnquoted(field);
  field = field.substr(0, Utf8CutLength(field, kCsvNameLength));
  const std::size_t begin = field.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  const std::size_t end = field.find_last_not_of(' ');
  return std::string(field.substr(begin, end - begin + 1));
}

bool IsValidCsvTagName(std::string_view name) {
  return !name.empty() && name.find_first_of(" .") == std::string_view::npos;
}

float CsvFieldValue(std::string_view field) {
  return textio::ParseFloat(CsvUnquoted(field)).value_or(kMissing);
}

CsvRead ReadCsvData(const std::filesystem::path& path, const CsvReadRules& rules,
                    ui::Dialogs& dialogs, Progress& progress) {
  const auto tell = [&](const std::string& text, ui::Icon icon) {
    ui::MsgBox(dialogs, text, ui::Buttons::OK, icon, rules.title);
  };
  const std::string shown = path.string();
  const auto bytes = fs::ReadFile(path);
  if (!bytes) {
    tell("File " + shown + " Not Found - ABORTING", rules.openIcon);
    return {CsvReadOutcome::NotOpened, {}};
  }
  std::string_view text = bytes.value();
  // A byte-order mark that spreadsheets put before UTF-8 text is not part of the first name.
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  const std::vector<std::string_view> lines = CsvLines(text);
  const auto lineAt = [&lines](std::size_t index) {
    return index < lines.size() ? lines[index] : std::string_view();
  };
  if (lineAt(0).empty()) {
    tell("First Line of " + shown + " Is EMPTY" + " - ABORTING", rules.openIcon);
    return {};
  }
  CsvRead read;
  CsvData& csv = read.data;
  std::vector<std::string> names;
  for (std::string_view field : SplitHeaderLine(lineAt(0), rules.maxColumns)) {
    names.push_back(CsvTagName(field));
  }
  // Empty columns a spreadsheet leaves after the last name are no columns.
  while (names.size() > 1 && names.back().empty()) names.pop_back();
  const auto number = [](std::size_t column) {
    return textio::FormatNumber(static_cast<int>(column), "##0");
  };
  for (std::size_t column = 1; column <= names.size(); ++column) {
    std::string& name = names[column - 1];
    if (!IsValidCsvTagName(name) ||
        (rules.namesNameFiles && !common::TagNameCharacterProblems(name).empty())) {
      tell("INVALID TAG NAME " + name + " In Column " + number(column) + " - Will ABORT",
           ui::Icon::Exclamation);
      return {};
    }
    // Names alike but for case name one file: the data files are found regardless of case.
    const auto earlier =
        rules.namesNameFiles
            ? std::find_if(csv.names.begin(), csv.names.end(),
                           [&](const auto& taken) { return fs::SameNameIgnoringCase(taken, name); })
            : csv.names.end();
    if (earlier != csv.names.end()) {
      tell("DUPLICATE TAG NAME " + name + " In Column " +
               number(static_cast<std::size_t>(earlier - csv.names.begin()) + 1) + " And Column " +
               number(column) + " - Will ABORT",
           ui::Icon::Exclamation);
      return {};
    }
    csv.names.push_back(std::move(name));
  }
  const int columns = csv.Columns();
  tell("File Has " + textio::FormatNumber(columns, "#0") + " Fields", ui::Icon::Information);

  std::vector<std::string_view> fields;
  for (int text = 2; text <= 3; ++text) {
    if (const int found = SplitDataLine(lineAt(text - 1), columns, fields)) {
      tell(ShortLineText(shown, static_cast<std::size_t>(text), found),
           text == 2 ? rules.line2Icon : ui::Icon::Stop);
      return {};
    }
    auto& target = text == 2 ? csv.line2 : csv.line3;
    target.assign(fields.begin(), fields.end());
  }

  progress.SetBusy(true);
  progress.SetLabel("Line 3");
  csv.values.reserve(std::min<std::size_t>(lines.size(), kMaxCsvRows) *
                     static_cast<std::size_t>(columns));
  // Data rows holding values in fields after the last column: those values are not taken.
  std::size_t firstLongLine = 0;
  int longLines = 0;
  for (std::size_t index = 3; index < lines.size() && csv.rows < kMaxCsvRows; ++index) {
    const std::string_view line = lines[index];
    if (!IsBlankLine(line)) {
      if (const int found = SplitDataLine(line, columns, fields)) {
        progress.SetBusy(false);
        tell(ShortLineText(shown, index + 1, found), ui::Icon::Stop);
        return {};
      }
      for (std::string_view field : fields) csv.values.push_back(CsvFieldValue(field));
      ++csv.rows;
      if (HasFilledFieldAfter(line, columns)) {
        if (longLines == 0) firstLongLine = index + 1;
        ++longLines;
      }
    }
    if ((csv.rows + 1) % 400 == 0) {
      progress.SetLabel("Line - " + textio::FormatNumber(csv.rows + 1, "####0"));
      progress.Pause(0.2f);
    }
  }
  progress.SetBusy(false);
  if (longLines > 0)
    tell(LongLinesText(shown, firstLongLine, longLines, columns), ui::Icon::Exclamation);
  read.outcome = CsvReadOutcome::Read;
  return read;
}

CsvImportOutcome ImportCsvData(const std::filesystem::path& csvPath, CsvImportContext& context) {
  CsvRead read =
      ReadCsvData(csvPath, CsvReadRules{.namesNameFiles = true}, context.dialogs, context.progress);
  if (read.outcome != CsvReadOutcome::Read) return CsvImportOutcome::Stopped;
  const CsvData& csv = read.data;
  context.progress.SetStatus("Total Lines - " + textio::FormatNumber(csv.rows + 1, "####0"));

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
  // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
  const ui::Answer answer =
      ui::MsgBox(context.dialogs,
                 std::string("Delete ALL Existing .TET Files and Create New .TET Files -- Yes") +
                     common::CrLf + "(Or, Overwrite only the .TET Files Being Updated -- No)?",
                 ui::Buttons::YesNo, ui::Icon::Question, kTitle);
#pragma GCC diagnostic pop

  const int columns = csv.Columns();
  context.progress.ResetBar(columns + context.controllerTagCount);
  std::vector<float> column(static_cast<std::size_t>(csv.rows));
  // Every file is written beside its place first and all are placed together at the end, so the
  // import waits for the disk once rather than once per column, and a write that fails (a full
  // disk) leaves every earlier data file as it was.
  fs::ReplaceBatch batch;
  for (int c = 0; c < columns; ++c) {
    context.progress.SetBusy(true);
    for (int row = 0; row < csv.rows; ++row)
      column[static_cast<std::size_t>(row)] = csv.Value(row, c);
    const std::string& name = csv.names[static_cast<std::size_t>(c)];
    const fs::Status added = AddTagDataFile(batch, context.controllerFolder, name,
                                            csv.line2[static_cast<std::size_t>(c)],
                                            csv.line3[static_cast<std::size_t>(c)], column);
    context.progress.SetBusy(false);
    if (!added) {
      ReportWriteFailure(context, name, added.error());
      return CsvImportOutcome::Stopped;
    }
    context.progress.Step();
    context.progress.SetLabel("Creating File: " + name + ".tet");
    context.progress.Pause(0.05f);
  }
  if (answer == ui::Answer::Yes) {
    if (const auto error = DeleteDataFiles(context.controllerFolder)) {
      Tell(context,
           "Unable to Overwrite Existing Data (.tet) Files, Error #: " +
               textio::FormatNumber(error->value(), "####0") +
               ", Error Description: " + error->message(),
           ui::Icon::Stop);
      return CsvImportOutcome::Stopped;
    }
  }
  context.progress.SetBusy(true);
  const std::vector<fs::Status> placed = batch.Commit();
  context.progress.SetBusy(false);
  for (std::size_t k = 0; k < placed.size() && k < csv.names.size(); ++k) {
    if (!placed[k]) {
      ReportWriteFailure(context, csv.names[k], placed[k].error());
      return CsvImportOutcome::Stopped;
    }
  }
  context.progress.SetStatus("");
  return CsvImportOutcome::Written;
}

}  // namespace torve::identification
