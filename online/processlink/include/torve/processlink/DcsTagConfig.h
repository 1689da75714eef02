#pragma once
// The current controller's whole process-link configuration: the kind of link and its servers,
// the plant (DCS) tag of every attribute of every variable, the switch tags, the plant codes, the
// misc history tags, the prediction points, the version tags and the three options. Also the one
// table of the 32 controller attributes: their columns in the MV, CV and DV blocks and the value
// each attribute line of the interface file carries.

#include <array>
#include <string>
#include <vector>

#include "torve/common/Limits.h"
#include "torve/common/MiscHistoryTags.h"

namespace torve::processlink {

inline constexpr int AttributeCount = 32;
inline constexpr int TrajectorySuffixFirst = 33;  // suffixes 33..47: trajectory points 1..15
inline constexpr int SuffixCount = 47;
inline constexpr int PredictionPoints = 15;
inline constexpr int MvColumns = 18;
inline constexpr int CvColumns = 21;
inline constexpr int DvColumns = 6;
inline constexpr int MvBaseColumn = 5;
inline constexpr int CvBaseColumn = 7;
inline constexpr int DvBaseColumn = 3;
// The range of a link period in seconds, and the period of a file that gives none.
inline constexpr int MinimumLinkPeriod = 5;
inline constexpr int MaximumLinkPeriod = 60;
inline constexpr int DefaultLinkPeriod = 15;
inline constexpr int CodeCount = 10;
// At most this many misc history tags (the section's reading's limit).
using common::MaxMiscTags;
inline constexpr int MaxInputRows = 40;
inline constexpr int InputTagColumns = 28;
inline constexpr int CvTagColumns = 36;

// What an attribute's line of the interface file carries after its suffix.
// The value an attribute line holds where it carries no code: every attribute's but those of the
// codes, and the place of a code that an older layout left without one.
inline constexpr const char* NoCodeValue = "X";

enum class AttributeValue {
  X,
  GoodQualityCode,
  AtwOption,
  InitRequestCodes,
  InitAckCodes,
  HandshakeCode
};

struct Attribute {
  int number;        // index into AttributeSuffixes
  const char* name;  // caption on the tag set-up screens
  int mv, cv, dv;    // column in each block, 0 when not part of it
  AttributeValue value;
};

// Attributes 1..32 (element 0 unused).
const std::array<Attribute, AttributeCount + 1>& Attributes();
// The attribute number of each column of a block (element 0 unused).
const std::array<int, MvColumns + 1>& MvAttributes();
const std::array<int, CvColumns + 1>& CvAttributes();
const std::array<int, DvColumns + 1>& DvAttributes();

using TagRow = std::array<std::string, InputTagColumns + 1>;
using CvTagRow = std::array<std::string, CvTagColumns + 1>;

struct DcsTagConfig {
  std::string DcsType;
  std::string LinkServer1, LinkServer2;
  std::string LinkTopic;
  std::string LinkProgram;    // "TORVELNK", "TORVEOPC", "RTPOPC" or a separate link program
  std::string InterfaceKind;  // "DDE", "OPC" or "API"

  std::string MasterSwitchTag, WatchdogTag, PredControlTag, AbortCodeTag, ServiceFactorTag,
      StandbyTag, ResetPredictionsTag, PredictionTimeTag, LabUpdateSwitchTag;

  std::array<std::string, SuffixCount + 1> AttributeSuffixes{};  // 1..47
  int GoodQualityCode = 0;
  int AtwOption = 0;
  std::array<int, CodeCount + 1> InitRequestCodes{};  // 1..10, -99 = none
  std::array<int, CodeCount + 1> InitAckCodes{};
  int HandshakeCode = 1;

  // InputDcsTags(i, column): MV i columns 1..18, DV k (row NumMV + k) columns 1..6.
  std::array<TagRow, MaxInputRows + 1> InputDcsTags{};
  std::array<CvTagRow, common::MaxCV + 1> CvDcsTags{};  // CV j columns 1..21

  std::string LoopHandshake = "NO  ";
  int MiscTagCount = 0;
  long HistoryLength = 50400;  // minutes
  // "column name,DCS tag name,R" or ",W" (1..51).
  std::array<std::string, MaxMiscTags + 1> MiscTagList{};
  std::array<int, PredictionPoints + 1> PredictionTimes{};  // 1..15
  std::array<std::string, 3> VersionTags{};  // 1 program version, 2 interface version
  bool LinkAutoRestart = false;
  bool LabModelOption = false;
  std::string WatchdogOption = "ONE ";  // "ONE " or "ALT "
  std::array<std::string, common::MaxCV + 1> CvLabYearTag{}, CvLabDateTag{}, CvLabTimeTag{};

  // The expanded attribute tags in link order (from index 1), derived on reading.
  std::vector<std::string> LinkTagNames{std::string()};

  friend bool operator==(const DcsTagConfig&, const DcsTagConfig&) = default;
};

}  // namespace torve::processlink
