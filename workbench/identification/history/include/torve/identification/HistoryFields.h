#pragma once
// Which fields of the online program's history tables hold the tags' own values. The tables are
// Service_Factors (Date_Time, then in the current layout AbortCode, ServFac, per MV a group of
// fields beginning with its value, one field per DV and per miscellaneous tag) and CV_Factors
// (Date_Time, CVFac, per CV six fields beginning with its value). An older layout has no
// AbortCode, and a still older one no CV_Factors: its CVs follow the MVs in Service_Factors, with
// five fields per MV and per CV.

#include <optional>
#include <string>
#include <vector>

namespace torve::identification {

inline constexpr const char* kServiceFactorsTable = "Service_Factors";
inline constexpr const char* kCvFactorsTable = "CV_Factors";
inline constexpr const char* kDateTimeField = "Date_Time";

// The tag counts of a history header record.
struct HistoryCounts {
  int mvs = 0;
  int dvs = 0;
  int cvs = 0;
  int misc = 0;
};

// The layout markers found in the tables.
struct HistoryMarkers {
  bool cvTable = false;  // CV_Factors exists
  int abortCode = 0;     // 1 when field 1 of Service_Factors is AbortCode
  int FieldsPerMv() const { return cvTable ? 6 : 5; }
};

// 0-based field positions of the values, in the order of the csv columns: in Service_Factors the
// MVs, then (without CV_Factors) the CVs, then the DVs and the miscellaneous tags; in CV_Factors
// the CVs.
struct HistoryFields {
  std::vector<int> service;
  std::vector<int> cv;
};

HistoryFields SelectHistoryFields(const HistoryCounts& counts, const HistoryMarkers& markers);

// Marker A: 1 when `name` (field 1 of Service_Factors), without trailing blanks and compared
// without regard to case, is AbortCode.
int AbortCodeMarker(const std::string& name);

// A header count as stored: a whole number from 0 to `limit`; nothing for anything else (a NULL,
// a fraction, a negative or larger number), which no sound header holds.
std::optional<int> HeaderCount(std::optional<double> stored, int limit);

}  // namespace torve::identification
