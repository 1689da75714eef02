#pragma once
// Tag files that every reader of the tag file must take or refuse alike: each case is the file
// from its counts line on (the header is the reader's own) and what the reader must make of it.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "torve/common/TagTable.h"
#include "torve/common/Text.h"

namespace torve::common::testing {

// A tag line with the flags named by their letters ("SDRAYQE": SP, DV, Ramp, Analyzer, safetY,
// Quality, Econ), in the current layout or the previous one (ending after the seventh flag).
inline std::string TagLineFlagged(const std::string& name, const std::string& flags,
                                  bool current = true) {
  std::string line =
      "'" + name + std::string(16 - name.size(), ' ') + "','" + std::string(26, ' ') + "'";
  for (const char flag : std::string("SDRAYQE")) {
    line += std::string(",'") + (flags.find(flag) != std::string::npos ? 'X' : ' ') + "'";
  }
  return line + (current ? ",0000.000,0001.000,'NONE'," : ",");
}

// The MvAsDv line of a CV that no MV disturbs.
inline std::string UndisturbedLine(const std::string& cv) {
  return "'" + cv + std::string(16 - cv.size(), ' ') + "',";
}

struct TagFileCase {
  std::string label;
  std::vector<std::string> lines;  // line 4 on
  // The one message of a refused file; empty when the file is read. A text beginning with a
  // comma or a blank follows "File " and the file's path.
  std::string refusal;
  // A file that is read: its counts and the model inputs (MVs, then DVs) and outputs by name.
  RoleCounts counts{};
  std::vector<std::string> inputs{}, outputs{};
  // Where given, the units of tags 1, 2, ... as read.
  std::vector<std::string> units{};
};

// The units of tags 1..NumTags of `table`.
inline std::vector<std::string> UnitsRead(const TagTable& table) {
  std::vector<std::string> units;
  for (int i = 1; i <= table.NumTags; ++i) units.push_back(table.Tags[i].TagUnits);
  return units;
}

// The names of a name list without their trailing blanks, up to its last name.
inline std::vector<std::string> NamesListed(const NameList& names) {
  std::vector<std::string> listed;
  for (std::size_t i = 1; i < names.size(); ++i) listed.push_back(TrimRight(names[i]));
  while (!listed.empty() && listed.back().empty()) listed.pop_back();
  return listed;
}

// Cases are shown by their labels.
inline void PrintTo(const TagFileCase& c, std::ostream* os) {
  *os << c.label;
}

// The message a reader shows for a case refused, for the file at `path`.
inline std::string RefusalOf(const TagFileCase& c, const std::filesystem::path& path) {
  return !c.refusal.empty() && (c.refusal[0] == ',' || c.refusal[0] == ' ')
             ? "File " + path.string() + c.refusal
             : c.refusal;
}

// The lines after the tag lines of a file of `tags` tags whose CVs are `cvs`: an MvAsDv line per
// CV and an empty units line per tag.
inline std::vector<std::string> TagFileTail(const std::vector<std::string>& cvs, int tags) {
  std::vector<std::string> lines;
  for (const auto& cv : cvs) lines.push_back(UndisturbedLine(cv));
  lines.insert(lines.end(), static_cast<std::size_t>(tags), "''");
  return lines;
}

inline std::vector<std::string> Joined(std::vector<std::string> head,
                                       const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The refusal of a file that ends after line `last` where its counts "MV, DV, CV" call for
// `lines` lines: the header, the counts line, a tag line and a units line per tag and an MvAsDv
// line per CV.
inline std::string EndsEarly(int last, const std::string& counts, int lines) {
  return " Ends After Line " + std::to_string(last) + " Where Its Counts " + counts + " Call For " +
         std::to_string(lines) + " Lines - Not Read";
}

// The refusal of a file that goes on after line `lines`, the last its counts "MV, DV, CV" call
// for.
inline std::string GoesOn(int lines, const std::string& counts) {
  return " Goes On After Line " + std::to_string(lines) + " Where Its Counts " + counts +
         " Call For " + std::to_string(lines) + " Lines - Not Read";
}

// The refusal of units line `line`, of tag `tag`, that is not a text between apostrophes.
inline std::string UnitsRefused(int line, const std::string& tag) {
  return ", Line " + std::to_string(line) + ": The Units Of Tag " + tag +
         " Are Not Between Apostrophes - Not Read";
}

// The refusal of an item of line 4: its kind ("MV", "Trajectory Point", ...), the item as it
// stands (empty when missing) and the reason.
inline std::string Line4Refused(const std::string& kind, const std::string& item,
                                const std::string& reason) {
  return ", Line 4: The " + kind + " Count " + (item.empty() ? "" : item + " ") + reason +
         " - Not Read";
}

inline std::vector<TagFileCase> SharedTagFileCases() {
  const std::string MvFlags = "SY", CvFlags = "Q", DvFlags = "D";
  const std::string mv1 = TagLineFlagged("MV1", MvFlags), mv2 = TagLineFlagged("MV2", MvFlags);
  const std::string cv1 = TagLineFlagged("CV1", CvFlags), cv2 = TagLineFlagged("CV2", CvFlags);
  const std::string dv1 = TagLineFlagged("DV1", DvFlags);
  const std::string noRole = ": The Flags Of Its Tag ";
  const std::vector<std::string> sound =
      Joined({"2,1,1,15,10", mv1, mv2, cv1, dv1}, TagFileTail({"CV1"}, 4));
  std::vector<TagFileCase> cases{
      {"Sound", sound, "", {2, 1, 1}, {"MV1", "MV2", "DV1"}, {"CV1"}},
      // Any decimal or exponent form of a whole number is a count.
      {"CountsOfOtherForms",
       Joined({"2.0,1E0,1.,15,10", mv1, mv2, cv1, dv1}, TagFileTail({"CV1"}, 4)),
       "",
       {2, 1, 1},
       {"MV1", "MV2", "DV1"},
       {"CV1"}},
      {"NegativeCount", Joined({"2,1,-1,15,10", mv1, mv2, dv1}, TagFileTail({}, 3)),
       ", Line 4: The CV Count -1 Is Negative - Not Read"},
      {"CountBelowOne",
       Joined({"2,0.6,2,15,10", mv1, mv2, cv1, cv2}, TagFileTail({"CV1", "CV2"}, 4)),
       ", Line 4: The DV Count 0.6 Is Not A Whole Number - Not Read"},
      // 1.5 DVs would round to 2: the MvAsDv line would be taken for a tag line.
      {"CountThatRounds", Joined({"1,1.5,1,15,10", mv1, dv1, cv1}, TagFileTail({"CV1"}, 3)),
       ", Line 4: The DV Count 1.5 Is Not A Whole Number - Not Read"},
      {"CountThatIsText", Joined({"1,0,one,15,10", mv1, cv1}, TagFileTail({"CV1"}, 2)),
       ", Line 4: The CV Count one Is Not A Whole Number - Not Read"},
      {"CountMissing", Joined({"1,0", mv1, cv1}, TagFileTail({"CV1"}, 2)),
       ", Line 4: The CV Count Is Missing - Not Read"},
      {"MvLinesTurnedIntoDvs",
       Joined({"2,1,1,15,10", TagLineFlagged("MV1", "SYD"), TagLineFlagged("MV2", "SYD"), cv1, dv1},
              TagFileTail({"CV1"}, 4)),
       ", Line 4: MV, DV and CV Counts 2, 1, 1 Do Not Match The Roles Of Its Tag Lines (0, 3, 1)"
       " - Not Read"},
      {"MvFlaggedQuality",
       Joined({"2,0,1,15,10", TagLineFlagged("MV1", "SYQ"), mv2, cv1}, TagFileTail({"CV1"}, 3)),
       ", Line 5" + noRole + "MV1 Give It No Single Role Of MV, CV Or DV - Not Read"},
      {"CvWithoutItsFlag",
       Joined({"1,0,2,15,10", mv1, cv1, TagLineFlagged("CV2", "")}, TagFileTail({"CV1", "CV2"}, 3)),
       ", Line 7" + noRole + "CV2 Give It No Single Role Of MV, CV Or DV - Not Read"},
      // The file is a line short: the first MvAsDv line is not taken for the missing tag line.
      {"LastCvLineMissing", Joined({"1,0,2,15,10", mv1, cv1}, TagFileTail({"CV1", "CV2"}, 3)),
       EndsEarly(11, "1, 0, 2", 12)},
      // A file of the previous layout is refused before the upgrade is asked for.
      {"PreviousLayoutWithAnMvFlaggedQuality",
       Joined({"2,1,1,15,10", TagLineFlagged("MV1", "SYQ", false),
               TagLineFlagged("MV2", MvFlags, false), TagLineFlagged("CV1", CvFlags, false),
               TagLineFlagged("DV1", DvFlags, false)},
              TagFileTail({"CV1"}, 4)),
       ", Line 5" + noRole + "MV1 Give It No Single Role Of MV, CV Or DV - Not Read"},
  };
  // Counts below the tag lines, the last line of each role left over: the reader would take that
  // line for an MvAsDv line and shift every line after it.
  const std::vector<std::string> mvsCvsDv{mv1, mv2, cv1, cv2, dv1};
  const std::vector<std::string> unitsOf5{"'U1'", "'U2'", "'U3'", "'U4'", "'U5'"};
  const std::vector<std::string> sound212 =
      Joined(Joined({"2,1,2,15,10"}, mvsCvsDv),
             Joined({UndisturbedLine("CV1"), UndisturbedLine("CV2")}, unitsOf5));
  const auto withCounts = [&](const std::string& counts) {
    std::vector<std::string> lines = sound212;
    lines[0] = counts;
    return lines;
  };
  const std::vector<std::string> mvLast =
      Joined({"1,0,1,15,10", mv1, cv1, mv2}, Joined({UndisturbedLine("CV1")}, {"''", "''", "''"}));
  const std::vector<std::string> cvLast =
      Joined({"2,0,1,15,10", mv1, mv2, cv1, cv2},
             Joined({UndisturbedLine("CV1"), UndisturbedLine("CV2")}, {"''", "''", "''", "''"}));
  std::vector<std::string> extraUnits = sound212;
  extraUnits.insert(extraUnits.begin() + 10, "'U2b'");
  cases.insert(
      cases.end(),
      {
          {"Sound212WithUnits",
           sound212,
           "",
           {2, 1, 2},
           {"MV1", "MV2", "DV1"},
           {"CV1", "CV2"},
           {"U1", "U2", "U3", "U4", "U5"}},
          // An empty line after the last holds no item: nothing is lost by taking the file.
          {"EmptyLineAfterTheLast",
           Joined(sound212, {""}),
           "",
           {2, 1, 2},
           {"MV1", "MV2", "DV1"},
           {"CV1", "CV2"},
           {"U1", "U2", "U3", "U4", "U5"}},
          {"MvCountBelowItsLines", mvLast, GoesOn(9, "1, 0, 1")},
          {"CvCountBelowItsLines", cvLast, GoesOn(11, "2, 0, 1")},
          {"DvCountBelowItsLines", withCounts("2,0,2,15,10"), GoesOn(14, "2, 0, 2")},
          {"DvCountWrittenMinusZero", withCounts("2,-0,2,15,10"), GoesOn(14, "2, 0, 2")},
          // 1e-400 reads as a zero, yet is no whole number.
          {"DvCountBelowTheSmallestNumber", withCounts("2,1e-400,2,15,10"),
           Line4Refused("DV", "1e-400", "Is Not A Whole Number")},
          {"ExtraUnitsLine", extraUnits, GoesOn(16, "2, 1, 2")},
          // Line 4's values for the library are read as the counts are.
          {"MovesPerMvBeyondTheRange", withCounts("2,1,2,15,1e9"),
           Line4Refused("Moves Per MV", "1e9", "Is Above 10")},
          {"TrajectoryPointsBeyondTheLibrarysTables", withCounts("2,1,2,16,10"),
           Line4Refused("Trajectory Point", "16", "Is Above 15")},
          {"TooFewTrajectoryPoints", withCounts("2,1,2,1,10"),
           Line4Refused("Trajectory Point", "1", "Is Below 2")},
          {"TrajectoryPointsThatAreText", withCounts("2,1,2,x,10"),
           Line4Refused("Trajectory Point", "x", "Is Not A Whole Number")},
          {"MovesPerMvMissing", withCounts("2,1,2,15"),
           Line4Refused("Moves Per MV", "", "Is Missing")},
      });
  // A units line is a text between apostrophes: the last one (line 16, of DV1) without its
  // closing apostrophe, with a carriage return or a blank after it, without apostrophes; the first
  // (line 12, of MV1) empty or a lone apostrophe.
  const struct {
    const char* label;
    int line;
    std::string text;
    const char* tag;
  } unitsLines[] = {
      {"UnitsWithoutTheirClosingApostrophe", 16, "'U5", "DV1"},
      {"UnitsFollowedByACarriageReturn", 16, "'U5'\r", "DV1"},
      {"UnitsFollowedByABlank", 16, "'U5' ", "DV1"},
      {"UnitsWithoutApostrophes", 16, "U5", "DV1"},
      {"UnitsLineEmpty", 12, "", "MV1"},
      {"UnitsLineALoneApostrophe", 12, "'", "MV1"},
  };
  for (const auto& u : unitsLines) {
    std::vector<std::string> lines = sound212;
    lines[static_cast<std::size_t>(u.line - 4)] = u.text;
    cases.push_back({u.label, lines, UnitsRefused(u.line, u.tag)});
  }
  // A scale field is taken only as the writer writes it back: 8 characters, 3 decimals.
  const struct {
    const char* label;
    std::string addend, multiplier;
    std::string refusal;
  } scaleFields[] = {
      {"ScaleMultiplierBeyondItsField", "0000.000", "00010000",
       ", Line 6: The Scale Multiplier 10000 Of Tag MV2 Does Not Fit Its 8-Character Field - Not "
       "Read"},
      {"ScaleAddendWithMoreDecimals", "12.34567", "0001.000",
       ", Line 6: The Scale Addend 12.34567 Of Tag MV2 Does Not Fit Its 8-Character Field - Not "
       "Read"},
      {"ScaleFieldsAtTheirEnds", "-999.999", "9999.999", ""},
  };
  for (const auto& f : scaleFields) {
    std::vector<std::string> lines = sound212;
    lines[2].replace(76, 17, f.addend + "," + f.multiplier);
    if (f.refusal.empty()) {
      cases.push_back({f.label, lines, "", {2, 1, 2}, {"MV1", "MV2", "DV1"}, {"CV1", "CV2"}});
    } else {
      cases.push_back({f.label, lines, f.refusal});
    }
  }
  // The transform is taken only as one of its words in its field (CV1's tag line, line 7):
  // a list reader would take the refused ones otherwise than their columns, or as no word at all.
  const struct {
    const char* label;
    std::string field;
    std::string refusal;
  } transforms[] = {
      {"TransformLog", "'LOG ',", ""},
      {"TransformWithABlankBefore", " 'LOG ',",
       ", Line 7: The Transform  'LOG  Of Tag CV1 Is Not 'NONE', 'LOG ' Or 'SQRT' In Columns "
       "95-100 - Not Read"},
      {"TransformWithoutItsPad", "'LOG',",
       ", Line 7: The Transform 'LOG', Of Tag CV1 Is Not 'NONE', 'LOG ' Or 'SQRT' In Columns "
       "95-100 - Not Read"},
      {"TransformSqrt", "'SQRT',", ""},
      {"TransformOfAnotherWord", "'EXP ',",
       ", Line 7: The Transform 'EXP ' Of Tag CV1 Is Not 'NONE', 'LOG ' Or 'SQRT' In Columns "
       "95-100 - Not Read"},
      // An item more than the layout holds would be the library's next item.
      {"TagLineWithAnItemMore", "'NONE','X',",
       ", Line 7: Item 13 Of Tag CV1 Does Not Stand In Its Columns - Not Read"},
  };
  for (const auto& t : transforms) {
    std::vector<std::string> lines = sound212;
    lines[3].replace(94, std::string::npos, t.field);
    if (t.refusal.empty()) {
      cases.push_back({t.label, lines, "", {2, 1, 2}, {"MV1", "MV2", "DV1"}, {"CV1", "CV2"}});
    } else {
      cases.push_back({t.label, lines, t.refusal});
    }
  }
  // Each MvAsDv line is taken only for its own CV and in its form (lines 10 and 11, of CV1 and
  // CV2; CV1's names MV2).
  std::vector<std::string> disturbed = sound212;
  disturbed[6] = "'CV1             ','MV2             ',";
  std::vector<std::string> swapped = disturbed;
  std::swap(swapped[6], swapped[7]);
  std::vector<std::string> unitsForMvAsDv = disturbed;
  unitsForMvAsDv.erase(unitsForMvAsDv.begin() + 7);
  unitsForMvAsDv.insert(unitsForMvAsDv.begin() + 8, "'U2'");
  std::vector<std::string> withoutLastComma = disturbed;
  withoutLastComma[6].pop_back();
  std::vector<std::string> blankBetween = disturbed;
  blankBetween[6] = "'CV1             ', 'MV2             ',";
  const std::string mvAsDvOf = ": The MvAsDv Line Of CV ";
  const std::string notItsForm =
      " Is Not Names Between Apostrophes, Each Followed By A Comma - Not Read";
  cases.insert(cases.end(), {
                                {"MvAsDvNamingAnMv",
                                 disturbed,
                                 "",
                                 {2, 1, 2},
                                 {"MV1", "MV2", "DV1"},
                                 {"CV1", "CV2"},
                                 {"U1", "U2", "U3", "U4", "U5"}},
                                {"MvAsDvLinesSwapped", swapped,
                                 ", Line 10" + mvAsDvOf + "CV1 Names Another CV - Not Read"},
                                {"MvAsDvLineLostAndAUnitsLineDoubled", unitsForMvAsDv,
                                 ", Line 11" + mvAsDvOf + "CV2 Names Another CV - Not Read"},
                                {"MvAsDvLineWithoutItsLastComma", withoutLastComma,
                                 ", Line 10" + mvAsDvOf + "CV1" + notItsForm},
                                {"MvAsDvLineWithABlankBeforeAName", blankBetween,
                                 ", Line 10" + mvAsDvOf + "CV1" + notItsForm},
                            });
  // The sound file cut after each of its lines but the last (the header is lines 1 to 3): after
  // the counts line, every tag line, the MvAsDv line and every units line but the last.
  for (std::size_t kept = 1; kept < sound.size(); ++kept) {
    const int last = 3 + static_cast<int>(kept);
    cases.push_back({"CutAfterLine" + std::to_string(last),
                     std::vector<std::string>(sound.begin(), sound.begin() + kept),
                     EndsEarly(last, "2, 1, 1", 3 + static_cast<int>(sound.size()))});
  }
  // A file that ends inside its header, before the counts line.
  cases.push_back(
      {"CutAfterTheHeader", {}, " Ends After Line 3, Before Its Counts Line 4 - Not Read"});
  return cases;
}

}  // namespace torve::common::testing
