#pragma once
// The one reading of the tag file that the workbench, the online program and the computation
// library share: from the file's lines to its tables, or the refusal of the first line that is not
// taken. It asks nothing and shows nothing; each program says a refusal its own way.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/TagTable.h"

namespace torve::common {

// The tables of a tag file taken whole.
struct TagFileTables {
  // Counts, tags 1..NumTags with their units, the MvAsDv rows of the CVs and the name lists; the
  // table's other members are those of the table the reading started from.
  TagTable table;
  // Line 4's two values that only the computation library keeps.
  int trajectoryPoints = 0;
  int movesPerMv = 0;
  // The first tag (1-based) whose line is of the previous layout, which the programs with windows
  // offer to upgrade; 0 when every tag line is of the current layout.
  int firstPreviousLayoutTag = 0;
};

// What the reading of a tag file gives: its tables, or the refusal naming the file and line.
struct TagFileReading {
  std::optional<TagFileTables> tables;
  std::string refusal;  // empty when the tables were taken
};

// Reads the tag file at `path` from its `lines` (the header, lines 1-3, is the programs' own to
// check) into a copy of `start`: the counts of line 4 (TakeCounts), every line they call for and no
// more (LineCountRefusal), the tag lines (TakeTagLine, TagLinesRefusal, TagLineFormRefusal), the
// MvAsDv and units lines (TakeTagFileTail), then the name lists (FillNameLists). The first refusal
// of these is the reading's, and no table is given then.
TagFileReading ReadTagFileLines(const std::filesystem::path& path,
                                const std::vector<std::string>& lines, const TagTable& start);

}  // namespace torve::common
