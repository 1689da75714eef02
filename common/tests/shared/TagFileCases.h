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
};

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
