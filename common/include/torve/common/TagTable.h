#pragma once
// The controller's tag table: its tags with their roles, scaling and transform, the model input and
// output names that follow from the roles, and the MVs that act on each CV as disturbances.
// Tables keep 1-based indexing (element 0 unused) so that index arithmetic such as "tag NumMV + i
// is the i-th CV of a sorted table" reads as it does everywhere else in the system.

#include <array>
#include <string>

#include "torve/common/Limits.h"

namespace torve::common {

struct Tag {
  std::string TagName = std::string(TagNameWidth, ' ');  // 16 characters, blank-padded
  std::string TagDesc = std::string(TagDescWidth, ' ');  // 26 characters
  char TagSpFlag = ' ';                                  // "X" or blank for each flag
  char TagDvFlag = ' ';
  char TagRampFlag = ' ';
  char TagAnalyzerFlag = ' ';
  char TagSafetyFlag = ' ';
  char TagQualityFlag = ' ';
  char TagEconFlag = ' ';
  float TagScaleAdd = 0.0f;
  float TagScaleMult = 1.0f;
  std::string TagTransform = "NONE";  // "NONE" or "LOG "
  std::string TagUnits;               // any length

  bool operator==(const Tag&) const = default;
};

// The roles in the order of a sorted table.
enum class TagRole { MV, CV, DV };

// The role of a tag as the writer counts it: a DV flag makes a DV, else an SP flag an MV, else a
// CV.
TagRole RoleOf(const Tag& tag);

// Whether the tag's flags give it exactly one role: the Safety flag set exactly when RoleOf makes
// it an MV, the Quality flag exactly when it makes it a CV. The writer's counts, the name lists and
// the sort place such a tag alike; a flag set outside the roles (an MV flagged quality, a CV
// without its flag, safety on a DV) does not.
bool HasSingleRole(const Tag& tag);

struct RoleCounts {
  int NumMV = 0;
  int NumDV = 0;
  int NumCV = 0;
  bool operator==(const RoleCounts&) const = default;
};

using NameList = std::array<std::string, MaxInputs + 1>;          // 1-based, 16 characters each
using MvAsDvRow = std::array<std::string, MaxMvAsDvColumns + 1>;  // column 0 the CV's name
using MvAsDvTable = std::array<MvAsDvRow, MaxCV + 1>;             // row i the i-th CV

struct TagTable {
  std::array<Tag, MaxTags + 1> Tags{};  // 1..NumTags
  int NumTags = 0;
  int NumMV = 0;
  int NumCV = 0;
  int NumDV = 0;
  NameList InputNames{};   // 1..NumMV the MVs, NumMV+1..NumMV+NumDV the DVs
  NameList OutputNames{};  // 1..NumCV the CVs
  MvAsDvTable MvAsDv{};
  // Set once ReadTagFile has asked to upgrade a file of the previous layout.
  bool TagUpgradeAsked = false;

  TagTable();
  // Blanks InputNames, OutputNames and MvAsDv and empties the units, as a read starts.
  void ClearNameLists();
  // The inputs of the models: the MVs, then the DVs.
  int NumInputs() const { return NumMV + NumDV; }
};

// The 16-character form of a name: blank-padded on the right, or cut at 16.
std::string PadName(const std::string& name);

// The position k (1..count) of the first element names[first + k] equal to `name` as an exact
// 16-character text, or 0 when there is none (FindName(InputNames, NumMV, NumDV, name) finds a DV).
int FindName(const NameList& names, int first, int count, const std::string& name);

// The tag of the variable named `name` (16 characters), wherever its line is in the table; a name
// the table does not hold gives a tag's defaults (no flags, no transform, no scaling).
const Tag& TagNamed(const TagTable& tags, const std::string& name);

// Counts the roles of tags 1..NumTags (RoleOf).
RoleCounts CountRoles(const TagTable& table);

// Fills InputNames (the MVs from 1, the DVs from NumMV + 1) and OutputNames (the CVs) with the
// names of tags 1..NumTags by their roles (RoleOf), in table order, and blanks the rest; a name
// beyond its list is dropped.
void FillNameLists(TagTable& table);

// The number of future moves per MV that the tag file announces for `numMV` MVs.
int MovesPerMv(int numMV);

// Reorders the table MVs, CVs, DVs by their roles (RoleOf), each stably, so that every tag keeps
// exactly one row, and rebuilds the three counts (CountRoles) and the name lists (FillNameLists).
// NumTags and MvAsDv are not changed.
void SortTagTable(TagTable& table);

}  // namespace torve::common
