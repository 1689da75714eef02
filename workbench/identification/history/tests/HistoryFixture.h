#pragma once
// History databases for tests, laid out as the online program keeps them: Service_Factors and,
// unless left out, CV_Factors, each with a header record that holds the tag counts, then one
// record per control cycle.

#include <filesystem>
#include <string>
#include <vector>

namespace torve::identification::testing {

struct HistoryShape {
  std::vector<std::string> service;  // the column names of Service_Factors
  std::vector<std::string> cv;       // of CV_Factors; no such table when empty
  // The header counts, stored at positions 2 to 5 of both header records.
  int mvs = 0, dvs = 0, cvs = 0, misc = 0;
  int cycles = 0;    // the records of Service_Factors after its header record
  int cvCycles = 0;  // of CV_Factors
};

// The value of field `position` in cycle record `cycle` (from 1).
double HistoryValue(int position, int cycle);
// The stored Date_Time of cycle record `cycle`: one minute apart from 2026-03-05 08:01:00.
std::string HistoryDateTime(int cycle);

// Creates the database (its file must not exist), each table with its index on Date_Time. The
// header records are dated a year before the first cycle and are inserted last, so that only the
// ordering by Date_Time finds them first.
void WriteHistory(const std::filesystem::path& path, const HistoryShape& shape);

// Column names in the layout without AbortCode and CV_Factors: ServFac, five fields per MV and
// per CV, then one per DV.
std::vector<std::string> OlderServiceColumns(const std::vector<std::string>& mvs,
                                             const std::vector<std::string>& cvs,
                                             const std::vector<std::string>& dvs);

}  // namespace torve::identification::testing
