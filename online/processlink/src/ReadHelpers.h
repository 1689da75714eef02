#pragma once
// Pieces that every interface-file reader shares: the end of a read (a missing item or line, a
// value the layout cannot take), the defaults a read starts from, the check that every text read
// survives a rewrite, records read line by line with their count of items, the search for a
// section's marker, and the two tail sections that the current and the oldest layout have alike.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "torve/common/InterfaceFileLines.h"
#include "torve/common/MiscHistoryTags.h"
#include "torve/online/OnlineState.h"
#include "torve/online/Report.h"
#include "torve/processlink/DcsTagConfig.h"
#include "torve/textio/ListLine.h"
#include "torve/ui/Dialogs.h"

namespace torve::processlink {

// Thrown where a read cannot go on; the reader then ends as its section says.
struct ReadEnd {};

// The value, or ReadEnd when there is none.
template <class T>
T Need(std::optional<T> value) {
  if (!value) throw ReadEnd{};
  return std::move(*value);
}

using common::HasMarker;
using common::Unquoted;
// The text as a 16-bit code: a whole number (textio::WholeNumber) from -32768 to 32767; nothing
// for any other text, a number that is not whole ("12.4", "3.5") among them: no code is rounded.
std::optional<int> Code(std::string_view text);
// Whether the text is a number that is not a whole number (textio::WholeNumber).
bool IsNumberNotWhole(std::string_view text);
// Whether the text is a whole number beyond a 16-bit code's range (-32768 to 32767).
bool IsWholeNumberNotCode(std::string_view text);

// The fields every reader resets before it reads, and the current controller's link period.
void ResetForRead(online::OnlineState& state, DcsTagConfig& config);

// The six switch tags of the header in their order in the file, each with its name.
std::array<std::pair<std::string*, const char*>, 6> SwitchTags(DcsTagConfig& config);

using online::SayRefusal;

// How a refused suffix is named: "The Suffix Of " and its attribute's name, or of "Prediction
// Point n" for suffixes 33..47.
std::string SuffixItem(int attribute);
// Says that `item`, on the 1-based line `line`, holds what no text of the file carries and is not
// read (exclamation): "Interface File .tvf, Line <line>: <item>" and ItemRefusedSuffix.
void ReportUnwritable(online::OnlineState& state, const std::string& item, std::size_t line);

// Says that the record `item` on the 1-based line `line` holds `found` items (or lines, as
// `countText` says) where the layout writes `written`, and is not read (exclamation).
void ReportCount(online::OnlineState& state, const std::string& item, std::size_t line,
                 const char* countText, std::size_t found, std::size_t written);
// Says that `item` on the 1-based line `line` cannot be taken, for the reason `suffix` gives
// (exclamation): "Interface File .tvf, Line <line>: <item><suffix>".
void ReportRefused(online::OnlineState& state, const std::string& item, std::size_t line,
                   const char* suffix);

using common::LineItems;
using common::SplitLine;

// Whether every item of `line`, as a list reader splits it, survives a rewrite
// (ItemSurvivesRewrite).
bool IsWholeListLine(std::string_view line);

// The next line (the rest of it when the reading stands inside it) as a record of `count`
// items, each a text that survives a rewrite. A line that is not whole, or that holds another
// number of items, is refused, said with `item` and its line, and gives nothing; the reading goes
// on with the next line either way. ReadEnd at the end of the file.
std::optional<std::vector<std::string>> NeedRecord(textio::ListReader& reader,
                                                   online::OnlineState& state,
                                                   const std::string& item, std::size_t count);
// A line of one text (NeedRecord): the text, or empty when the line is refused.
std::string NeedLineText(textio::ListReader& reader, online::OnlineState& state,
                         const std::string& item);

// How the search for a section's marker ended.
enum class MarkerSearch { Found, FileEnds, Missing };
// Searches the lines from the reading position for the one whose characters 2.. begin with
// `marker`, and goes on after it (Found). When no line has it: a file that ends there, or holds
// only blank lines there, ends (FileEnds, the reading at the end); lines that stand there refuse
// the section, said with the marker and the line where the search began (Missing), and the
// reading stays there, so the next section is still found.
MarkerSearch FindMarker(textio::ListReader& reader, const std::vector<std::string>& lines,
                        online::OnlineState& state, std::string_view marker);
// FindMarker for a section the file must still hold: true when found, false when refused,
// ReadEnd when the file ends there.
bool NeedMarker(textio::ListReader& reader, const std::vector<std::string>& lines,
                online::OnlineState& state, std::string_view marker);

// The next item, a text of the file that the writer would write back the same (ItemSurvivesRewrite
// of the item as it stands). A text that would not is refused: said with `item` and its line
// (ReportUnwritable; `firstLine` is the file's 0-based index of the reader's first line) and read
// as empty, never cut. ReadEnd at the end of the file.
std::string NeedText(textio::ListReader& reader, online::OnlineState& state,
                     const std::string& item, std::size_t firstLine = 0);

// The text of a line that holds one quoted text (common::QuotedLineText). Otherwise nothing, and
// the refusal is said with `item` and the 1-based `lineNumber`.
std::optional<std::string> NeedQuotedLineText(online::OnlineState& state, std::string_view line,
                                              const std::string& item, std::size_t lineNumber);

// Reads the items of one record of the file (an attribute with its value and codes, a tag row)
// that may go on over several lines. Every line is checked (IsWholeListLine) before an item is
// taken from it: the record's first line when the record begins, each further line as the
// reading reaches it. A line that is not whole damages the record: the rest of that line is
// passed over and no further item is taken, so a stray quote that splits or joins items never
// shifts the records after it.
// A line the record goes on to must not begin the next record (`beginsRecord` of that line's
// first item): there the record ends short, and the line is left for the next record.
class RecordItems {
 public:
  using Begins = std::function<bool(const std::string& firstItem)>;
  // The record begins on `first` (0-based), the line its first item was read from.
  RecordItems(textio::ListReader& reader, const std::vector<std::string>& lines, std::size_t first,
              Begins beginsRecord);
  // The next item; nothing at the end of the file, at a line that begins the next record, or
  // once the record is damaged.
  std::optional<std::string> Next();
  // The 1-based number of the line that damaged the record; 0 while none has.
  std::size_t DamagedLine() const { return damaged_; }
  // Whether the record ended where a line begins the next record.
  bool EndedShort() const { return short_; }
  // The 1-based number of the line the last item was read from.
  std::size_t LastLine() const { return reader_.LastItemLine() + 1; }
  // Once the record's items are read: the items that still stand on its last line, passed over.
  std::size_t PassRest();

 private:
  void Check(std::size_t line);

  textio::ListReader& reader_;
  const std::vector<std::string>& lines_;
  Begins begins_;
  std::size_t checked_;
  std::size_t damaged_ = 0;
  bool short_ = false;
};

// The misc section: searches the marker (FindMarker), then reads the section as its one reading
// does (common::ReadMiscSection) into MiscTagList, MiscTagCount and HistoryLength, says each of its
// refusals with its line and goes on after the section. ReadEnd when the file ends at the marker.
void ReadMiscSection(textio::ListReader& reader, const std::vector<std::string>& lines,
                     online::OnlineState& state, DcsTagConfig& config, common::MiscEntryForm form);
// The prediction times of a controller without interface data: the trajectory's times.
void DefaultPredictionTimes(const online::ControllerContext& context, DcsTagConfig& config);
// The prediction times: the trajectory's times first, then the lines after "TRAJ PRED TIMES"
// (FindMarker; ReadEnd when the file ends before it) up to "END PRED TIMES" (or the end of the
// file when fileMayEnd), out-of-range ones replaced by the trajectory's. A line that is not a
// number, and a 16th line, are refused with their line; the point keeps the trajectory's time.
void ReadPredictionTimes(textio::ListReader& reader, const std::vector<std::string>& lines,
                         online::OnlineState& state, DcsTagConfig& config, bool fileMayEnd);

}  // namespace torve::processlink
