#include "torve/common/ControllerDatabase.h"

#include <optional>

#include "torve/common/FsErrors.h"
#include "ItemReading.h"
#include "torve/common/ControllerFiles.h"
#include "torve/common/ControllerName.h"
#include "torve/common/Messages.h"
#include "torve/common/Text.h"
#include "torve/fs/Files.h"
#include "torve/fs/Resolve.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/Lines.h"

namespace torve::common {
namespace {

// The name of a database line: characters 2 to 9, between the apostrophes of the 10-character
// layout. A shorter line that ends in an apostrophe holds a shorter name, up to that apostrophe;
// an apostrophe inside the name is part of it.
std::string NameOfLine(const std::string& line) {
  const bool shortLine = line.size() < 10 && line.size() >= 2 && line.back() == '\'';
  return ControllerNameField(shortLine ? line.substr(1, line.size() - 2) : Columns(line, 2, 9));
}

std::filesystem::path DatabasePath(const std::filesystem::path& folder) {
  return fs::NameForWriting(folder / ControllerDatabaseFile);
}

int RestartStateOfLine(const std::string& line) {
  return ColumnInt16(line, 1, line.size());
}

}  // namespace

void ReadControllerDatabase(const std::filesystem::path& folder, ui::Dialogs& dialogs,
                            ControllerDatabase& db, int maxControllers) {
  const auto path = DatabasePath(folder);
  if (!fs::FileExists(path)) {
    ui::MsgBox(dialogs, DatabaseMissingText, ui::Buttons::OK, ui::Icon::Exclamation,
               WorkbenchTitle);
  }
  ItemReader reader(ReadOrCreateLines(path));
  db.ControllerNames.resize(1);
  if (reader.AtEnd()) return;
  // A first line that does not read is reported after the names are read, so that the caller still
  // holds the controller list and a later write does not lose it.
  std::optional<FileError> restartStateError;
  try {
    db.RestartState = RestartStateOfLine(reader.Line());
  } catch (const FileError& error) {
    restartStateError = error;
  }

  // Line 2 holds the active controller even when it is blank, so that a deleted active controller
  // does not make the first listed one take its place (and drop out of the list).
  if (!reader.AtEnd()) {
    db.ControllerNames[0] = NameOfLine(reader.Line());
    while (!reader.AtEnd() && db.ControllerCount() < maxControllers) {
      const std::string name = NameOfLine(reader.Line());
      if (TrimRight(name).empty()) break;
      db.ControllerNames.push_back(name);
    }
  }
  if (restartStateError) throw *restartStateError;
}

std::optional<int> ReadRestartState(const std::filesystem::path& folder) {
  const auto path = DatabasePath(folder);
  if (!fs::FileExists(path)) return std::nullopt;
  auto bytes = fs::ReadFile(path);
  if (!bytes) throw ToFileError(bytes.error());
  ItemReader reader(textio::SplitLines(bytes.value()));
  if (reader.AtEnd()) return std::nullopt;
  return RestartStateOfLine(reader.Line());
}

void WriteControllerDatabase(const std::filesystem::path& folder, const ControllerDatabase& db) {
  std::vector<std::string> lines{std::to_string(db.RestartState)};
  for (const auto& name : db.ControllerNames) {
    lines.push_back(textio::ApostropheText(ControllerNameField(name), ControllerNameWidth));
  }
  ReplaceLines(DatabasePath(folder), lines);
}

}  // namespace torve::common
