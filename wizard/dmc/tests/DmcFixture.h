#pragma once
// Writes small DMC model files for the tests: a title line, a quoted text, the counts, three
// lines passed over, the tag lines (name at columns 37-48, units at 50-55) and the model section.

#include <optional>
#include <string>
#include <vector>

namespace torve::wizard::testing {

enum class CountsLayout {
  OneLine,     // "3,2,7"
  ThreeLines,  // one count a line
  WithText,    // "3,2,7 text": the rest of the line is the first line passed over
};

struct DmcVariablePlan {
  std::string name;
  std::string units = "T/HR  ";
};

// One step response: the independent's name line and its coefficients as written.
struct DmcResponsePlan {
  std::string independent;
  std::vector<std::string> coefficients;
};

struct DmcBlockPlan {
  std::string dependent;
  std::vector<DmcResponsePlan> responses;
};

struct DmcFilePlan {
  std::vector<DmcVariablePlan> independents;
  std::vector<DmcVariablePlan> dependents;
  int nCoef = 7;
  CountsLayout layout = CountsLayout::OneLine;
  // The counts as written, in place of the variables' and nCoef's ("36,2,7").
  std::optional<std::string> counts;
  // The model section; without blocks, one per dependent in tag order with one response per
  // independent, coefficient j of response k of block d being d + k / 10 + j / 100.
  std::vector<DmcBlockPlan> blocks;
  // Cut the file after this many lines (0: whole).
  std::size_t keepLines = 0;
};

// `count` variables named prefix1, prefix2, ...
std::vector<DmcVariablePlan> Variables(const std::string& prefix, int count);

// The blocks that DmcFilePlan generates when it holds none.
std::vector<DmcBlockPlan> GeneratedBlocks(const DmcFilePlan& plan);

// The file's bytes, CR LF line ends; coefficients are separated in turn by a blank, a comma and
// blank, a line end, a blank and comma, and two blanks.
std::string DmcFileText(const DmcFilePlan& plan);

// The tag line of a variable, with its name at columns 37-48 and its units from column 50.
std::string DmcTagLine(const DmcVariablePlan& variable);

// A 3 x 2 file with nCoef 7: FEED, STEAM, REFLUX; TOPTEMP, BOTTOMQ. Coefficients include 0,
// negative values and 1e-10.
DmcFilePlan ThreeByTwo();

}  // namespace torve::wizard::testing
