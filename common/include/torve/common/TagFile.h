#pragma once
// The tag file <NAME>.tv1: the header, a line of counts, one 101-character tag line per tag, one
// MvAsDv line per CV and one unit line per tag.

#include <string>
#include <vector>

#include "torve/common/ControllerFiles.h"
#include "torve/common/TagTable.h"

namespace torve::common {

// Fills `table` (tags, counts from line 4, name lists, MvAsDv, units) and `stamp` from the tag file
// of `files`. A missing file is created empty; an empty file gives NumTags 0 and leaves the counts.
// A statement that fails (a scale field that does not convert) is skipped and reported once at
// the end through ShowErrorMessage; a file that can
// be neither created nor read is reported the same way and gives Failed. A file is read whole or
// refused, with one message (exclamation) and Failed, before any upgrade is asked for, and the
// online program's reader refuses the same files: no counts line, or an item of line 4 that is
// missing, negative, not a whole number or beyond its limit (more than 30 MVs, 10 DVs or 40 CVs,
// since no table is sized for them; TakeCounts); fewer or more lines than the counts call for
// (LineCountRefusal); tag lines that TagLinesRefusal refuses (counts that differ from the lines'
// roles, a line whose flags give it no single role or whose scale field the writer would not write
// back as read); a units line that is not a text between
// apostrophes (TakeTagFileTail). The name lists are filled from the roles (FillNameLists). Read
// always leaves every line of the file taken for what it is, the counts within their limits and
// every tag of a single role.
// A tag line of the previous layout (77 characters or fewer without trailing blanks) asks once
// whether to upgrade ("File .TV1 Is In Previous Version...", question, OK/Cancel): Cancel returns
// UpgradeDeclined; OK returns what UpgradeTagFile returns, and reports nothing more itself.
[[nodiscard]] ReadResult ReadTagFile(const ControllerFiles& files, TagTable& table,
                                     FileStamp& stamp);

// What WriteTagFile did: 0 written, -1 table refused, 1 overwrite of a read-only file declined.
inline constexpr int TagFileWritten = 0;
inline constexpr int TagFileRefused = -1;
inline constexpr int TagFileNotOverwritten = 1;

// Counts the roles, and when a count is out of its limits shows one message per count (CVs 1..40,
// DVs at most 10, MVs 1..30, in that order) and returns TagFileRefused without writing and with
// the table as it was. A
// read-only file asks "File <path> is Read-Only - Overwrite It" (Yes/No): No returns
// TagFileNotOverwritten and writes nothing, so a caller can tell it from a write; Yes makes it
// writable. Otherwise writes the table in its present order, stamps it with the clock's time and
// returns TagFileWritten. A blank MvAsDv row name takes the name of tag NumMV + i first. Throws
// FileError when the file cannot be written (the old file is then unchanged).
int WriteTagFile(const ControllerFiles& files, TagTable& table, FileStamp& stamp);

// The tag file's lines after its counts line: one tag line per tag 1..NumTags, one MvAsDv line per
// CV (a blank row name takes the name of tag NumMV + i first) and one units line per tag.
void AppendTagFileBody(std::vector<std::string>& lines, TagTable& table);

// Reads the tag file again without asking, sorts the table and writes it in the current layout,
// then clears TagUpgradeAsked (also when nothing was written). The file is rewritten only from a
// whole read: when a statement failed, the failure is reported once, the file stays byte for byte
// as it was and the result is Failed. When the writer refuses the counts, the file keeps its
// previous layout and the result is Read; a write that fails is reported and the result is Read as
// well (the table was read whole, the old file is unchanged). Unless the file was rewritten, the
// table and the stamp are the ones read, not the sorted table.
[[nodiscard]] ReadResult UpgradeTagFile(const ControllerFiles& files, TagTable& table,
                                        FileStamp& stamp);

}  // namespace torve::common
