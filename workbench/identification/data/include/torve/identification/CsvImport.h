#pragma once
// The csv import: one csv file of plant data (tag names on line 1, two text lines, then data rows)
// becomes one tag data file per column in the controller's folder. The whole file is read and
// checked before anything is written, so an import that stops changes no file.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "torve/identification/Progress.h"
#include "torve/ui/Dialogs.h"

namespace torve::identification {

// Said by OKAY on a data-file choice when no file of the list is chosen.
inline constexpr const char* kChooseDataFileText = "Choose A Data File (.csv) From The List First";
inline constexpr int kMaxCsvColumns = 256;
inline constexpr int kMaxCsvRows = 20004;
inline constexpr int kCsvNameLength = 16;

// The csv file as the import holds it.
struct CsvData {
  std::vector<std::string> names;
  std::vector<std::string> line2;
  std::vector<std::string> line3;
  std::vector<float> values;  // row-major: rows x names.size()
  int rows = 0;

  int Columns() const { return static_cast<int>(names.size()); }
  float Value(int row, int column) const {  // both from 0
    return values[static_cast<std::size_t>(row) * names.size() + static_cast<std::size_t>(column)];
  }
};

// The tag name of a header field: without the double quotes around it, its first 16 bytes (fewer
// when the 16th would split a UTF-8 character), blanks at both ends removed.
std::string CsvTagName(std::string_view field);
// Whether a tag name may name a column: not empty, no blank, no ".".
bool IsValidCsvTagName(std::string_view name);
// A data field's value: a decimal number (blanks and double quotes around it allowed) as a float,
// anything else (an empty field, text, a number beyond the float range) the missing value.
float CsvFieldValue(std::string_view field);

// How a reader of plant-data csv files differs from the import's: its column limit, the title of
// its message boxes, the icons of the stops that differ and whether the names become file names.
struct CsvReadRules {
  int maxColumns = kMaxCsvColumns;
  const char* title = "TORVEID";
  ui::Icon openIcon = ui::Icon::Stop;  // the file cannot be read, or its first line is empty
  ui::Icon line2Icon = ui::Icon::Stop;
  // Each name names a data file: it must also follow the tag editor's name rule
  // (common::TagNameCharacterProblems), and no two may name one file (compared without regard to
  // case, as file names are found).
  bool namesNameFiles = false;
};

enum class CsvReadOutcome { Read, NotOpened, Stopped };
struct CsvRead {
  CsvReadOutcome outcome = CsvReadOutcome::Stopped;
  CsvData data;  // whole only when Read
};

// Reads and checks a csv file of plant data row by row with the message of the first fault: the
// names row (at most rules.maxColumns columns; a UTF-8 byte-order mark before it and empty
// columns after its last name are ignored; with rules.namesNameFiles a name against the tag
// name rule stops with "INVALID TAG NAME <name> In Column <n> - Will ABORT" and a name an earlier
// column has already with "DUPLICATE TAG NAME <name> In Column <earlier> And Column <n> - Will
// ABORT", both with the exclamation icon), the two text rows and up to 20004 data rows (blank
// lines skipped), showing "Line - " every 400 rows and pausing 0.2 s there. Values in fields after
// the last column are not taken; data rows that hold any are said once the rows are read ("File
// <path>, Line <n> Has Values After Column <c> - Ignored In <k> Lines", exclamation icon).
CsvRead ReadCsvData(const std::filesystem::path& path, const CsvReadRules& rules,
                    ui::Dialogs& dialogs, Progress& progress);

// Where the import reports and what it asks.
struct CsvImportContext {
  ui::Dialogs& dialogs;
  Progress& progress;
  std::filesystem::path controllerFolder;
  int controllerTagCount = 0;  // NumMV + NumCV + NumDV: the loader's share of the progress bar
};

enum class CsvImportOutcome { Stopped, Written };

// The "Error Location: " of a data file that could not be written, followed by "<name>.tet".
inline constexpr const char* kWriteFailureContext = "Import Data File ";

// Imports `csvPath`: reads and checks it with the messages of each stop (the names as data file
// names, CsvReadRules::namesNameFiles), asks whether to delete every existing data file first,
// and writes one data file per column holding every data row. Every new file is written beside
// its place before any old one is deleted or replaced: the first file that cannot be written is
// reported through common::ShowErrorMessage (kWriteFailureContext) and the import stops with
// every old data file as it was. The caller reloads the data after Written only.
CsvImportOutcome ImportCsvData(const std::filesystem::path& csvPath, CsvImportContext& context);

}  // namespace torve::identification
