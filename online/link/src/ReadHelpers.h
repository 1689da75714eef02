#pragma once
// Pieces that every interface-file reader shares: the end of a read (a missing item or line, a
// value the layout cannot take), the defaults a read starts from, and the two tail sections that
// the current and the oldest layout have alike.

#include <optional>
#include <string>
#include <string_view>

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

// Whether a misc entry with fewer than two commas gets ",R" appended.
enum class MiscForm { CompleteEntries, AsStored };

// The misc section: searches the marker (to the end of the file), reads the count and the
// history length, then takes each entry line up to "END MDB TAGS"; a 52nd entry ends the read.
void ReadMiscSection(textio::ListReader& reader, DcsTagConfig& config, MiscForm form);
// How a refused suffix is named: "The Suffix Of " and its attribute's name, or of "Prediction
// Point n" for suffixes 33..47.
std::string SuffixItem(int attribute);
// Says that `item` holds a double quote or a line end and is not read (exclamation).
void ReportUnwritable(online::OnlineState& state, const std::string& item);
// Refuses each text read that no quoted item of the file can hold again (HoldsQuoteOrLineEnd): the
// attribute and prediction-point suffixes, the switch and lab tags and the misc entries. Each is
// named in "Interface File .tvf: <item> Holds a Double Quote or a Line End, Not Read"
// (exclamation) and emptied, a misc entry dropped: the link tag names are built from them, and the
// writer would refuse the whole file for one of them.
void RefuseUnwritableTexts(online::OnlineState& state, DcsTagConfig& config);
// The prediction times of a controller without interface data: the trajectory's times.
void DefaultPredictionTimes(const online::ControllerContext& context, DcsTagConfig& config);
// The prediction times: the trajectory's times first, then the lines after "TRAJ PRED TIMES" up
// to "END PRED TIMES" (or the end of the file when endMayEnd), out-of-range ones replaced by the
// trajectory's; a 16th line or a line that is not a number ends the read.
void ReadPredictionTimes(textio::ListReader& reader, const online::ControllerContext& context,
                         DcsTagConfig& config, bool fileMayEnd);

}  // namespace torve::processlink
