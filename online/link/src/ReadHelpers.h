#pragma once
// Pieces that every interface-file reader shares: the end of a read (a missing item or line, a
// value the layout cannot take), the defaults a read starts from, the check that every text read
// survives a rewrite, and the two tail sections that the current and the oldest layout have alike.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "torve/online/OnlineState.h"
#include "torve/processlink/DcsTagConfig.h"
#include "torve/textio/ListLine.h"

namespace torve::processlink {

// Thrown where a read cannot go on; the reader then ends as its section says.
struct ReadEnd {};

// The value, or ReadEnd when there is none.
template <class T>
T Need(std::optional<T> value) {
  if (!value) throw ReadEnd{};
  return std::move(*value);
}

// True when characters 2.. of `line` begin with `marker` (the marker inside its quotes).
bool HasMarker(std::string_view line, std::string_view marker);
// The line less its first and last character (its quotes).
std::string Unquoted(std::string_view line);
// The text as a 16-bit code rounded half to even; nothing when it is not such a number.
std::optional<int> Code(std::string_view text);

// The fields every reader resets before it reads.
void ResetForRead(DcsTagConfig& config, int& linkPeriod);

// The six switch tags of the header in their order in the file, each with its name.
std::array<std::pair<std::string*, const char*>, 6> SwitchTags(DcsTagConfig& config);

// How a refused suffix is named: "The Suffix Of " and its attribute's name, or of "Prediction
// Point n" for suffixes 33..47.
std::string SuffixItem(int attribute);
// Says that `item`, on the 1-based line `line`, holds a double quote or a line end and is not
// read (exclamation): "Interface File .tvf, Line <line>: <item> Holds a Double Quote or a Line
// End, Not Read".
void ReportUnwritable(online::OnlineState& state, const std::string& item, std::size_t line);

// Whether every item of `line`, as a list reader splits it, survives a rewrite
// (ItemSurvivesRewrite).
bool IsWholeListLine(std::string_view line);

// The next item, a text of the file that the writer would write back the same (ItemSurvivesRewrite
// of the item as it stands). A text that would not is refused: said with `item` and its line
// (ReportUnwritable; `firstLine` is the file's 0-based index of the reader's first line) and read
// as empty, never cut. ReadEnd at the end of the file.
std::string NeedText(textio::ListReader& reader, online::OnlineState& state,
                     const std::string& item, std::size_t firstLine = 0);

// The text of a line that holds one quoted text (a misc entry, a version tag): the line less its
// quotes when it survives a rewrite; nothing when it does not.
std::optional<std::string> QuotedLineText(std::string_view line);

// Reads the items of one record of the file (an attribute with its value and codes, a tag row)
// that may go on over several lines. Every line is checked (IsWholeListLine) before an item is
// taken from it: the record's first line when the record begins, each further line as the
// reading reaches it. A line that is not whole damages the record: the rest of that line is
// passed over and no further item is taken, so a stray quote that splits or joins items never
// shifts the records after it.
class RecordItems {
 public:
  // The record begins on `first` (0-based), the line its first item was read from.
  RecordItems(textio::ListReader& reader, const std::vector<std::string>& lines, std::size_t first);
  // The next item; nothing at the end of the file or once the record is damaged.
  std::optional<std::string> Next();
  // The 1-based number of the line that damaged the record; 0 while none has.
  std::size_t DamagedLine() const { return damaged_; }

 private:
  void Check(std::size_t line);

  textio::ListReader& reader_;
  const std::vector<std::string>& lines_;
  std::size_t checked_;
  std::size_t damaged_ = 0;
};

// Whether a misc entry with fewer than two commas gets ",R" appended.
enum class MiscForm { CompleteEntries, AsStored };

// The misc section: searches the marker (to the end of the file), reads the count and the
// history length, then takes each entry line up to "END MDB TAGS"; a 52nd entry line ends the
// read. An entry that would not survive a rewrite is refused ("Misc Entry <n>", with its line)
// and dropped.
void ReadMiscSection(textio::ListReader& reader, online::OnlineState& state, DcsTagConfig& config,
                     MiscForm form);
// The prediction times of a controller without interface data: the trajectory's times.
void DefaultPredictionTimes(const online::ControllerContext& context, DcsTagConfig& config);
// The prediction times: the trajectory's times first, then the lines after "TRAJ PRED TIMES" up
// to "END PRED TIMES" (or the end of the file when endMayEnd), out-of-range ones replaced by the
// trajectory's; a 16th line or a line that is not a number ends the read.
void ReadPredictionTimes(textio::ListReader& reader, const online::ControllerContext& context,
                         DcsTagConfig& config, bool fileMayEnd);

}  // namespace torve::processlink
