/*
 * Prepares the figures and texts of the gain report without touching a form: the grid cells, the
 * scaled matrix for the decomposition, and the rating of its singular values. Gains, names and
 * tags are indexed from 1, while the grid cells and list lines are indexed from 0.
 * CompleteGainMatrix fills in gains still marked as absent and so belongs before the functions
 * that read the matrix. HasZeroMvScale has to be false before ScaledGainMatrix is called, since
 * that divides by the MV scale factors.
 */
#include "torve/models/GainReport.h"

#include <algorithm>

#include "torve/common/Text.h"
#include "torve/textio/FormatPattern.h"
#include "torve/textio/NumberText.h"

namespace torve::models {
namespace {

constexpr const char* kScalePattern = "###0.0###";
constexpr const char* kGainPattern = "###0.0####";
constexpr const char* kListPattern = "###0.0##";
// Takes the place of an exact zero in the matrix to be decomposed; the grid still shows the real
// gain.
constexpr float kZeroGainStandIn = 0.000001f;

}  // namespace

// The tag is looked up by name, so an input's number need not be its position in the tag table.
const common::Tag& TagOfInput(const common::TagTable& tags, int input) {
  return common::TagNamed(tags, tags.InputNames[static_cast<std::size_t>(input)]);
}

const common::Tag& TagOfCv(const common::TagTable& tags, int cv) {
  return common::TagNamed(tags, tags.OutputNames[static_cast<std::size_t>(cv)]);
}

// Tells whether this MV is listed among the MVs treated as a DV for the given CV. Names are
// compared without trailing blanks, and the search covers no more slots than the table has
// columns.
bool MvActsAsDv(const common::TagTable& tags, int mv, int cv) {
  const std::string name = common::TrimRight(tags.InputNames[static_cast<std::size_t>(mv)]);
  const auto& slots = tags.MvAsDv[static_cast<std::size_t>(cv)];
  const int last = std::min(tags.NumMV, common::MaxMvAsDvColumns);
  for (int slot = 1; slot <= last; ++slot) {
    if (common::TrimRight(slots[static_cast<std::size_t>(slot)]) == name) return true;
  }
  return false;
}

// Reads only the entries at or below -999.9, the mark of a gain not yet known; other gains are
// kept, so a repeated call rereads just those still marked.
void CompleteGainMatrix(const ResponseStore& store, const common::TagTable& tags,
                        const common::ModelData& model, int overlay, int plotCaller,
                        GainMatrix& gains) {
  for (int i = 1; i <= tags.NumInputs(); ++i) {
    for (int j = 1; j <= tags.NumCV; ++j) {
      if (gains[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] <= -999.9f) {
        ReadMdldata(store, tags, model, i, j, overlay, plotCaller, gains);
      }
    }
  }
}

// Row 0 holds the CV names, row 1 their scale factors, and columns 0 and 1 the same for the
// inputs. The gain of input 3 for CV 2 therefore lands in cells[4][3].
std::vector<std::vector<std::string>> GainGridTexts(const GainMatrix& gains,
                                                    const common::TagTable& tags) {
  const int inputs = tags.NumInputs();
  std::vector<std::vector<std::string>> cells(
      static_cast<std::size_t>(inputs + 2),
      std::vector<std::string>(static_cast<std::size_t>(tags.NumCV + 2)));
  cells[1][1] = "Scale Factor";
  for (int l = 1; l <= tags.NumCV; ++l) {
    // The trailing blanks of the name are left out: a blank tail wider than the column would make
    // the grid cut the heading short.
    cells[0][l + 1] = "  " + common::TrimRight(tags.OutputNames[static_cast<std::size_t>(l)]);
    cells[1][l + 1] = textio::FormatNumber(TagOfCv(tags, l).TagScaleMult, kScalePattern);
  }
  for (int k = 1; k <= inputs; ++k) {
    auto& row = cells[static_cast<std::size_t>(k + 1)];
    row[0] = tags.InputNames[static_cast<std::size_t>(k)];
    row[1] = textio::FormatNumber(TagOfInput(tags, k).TagScaleMult, kScalePattern);
    for (int l = 1; l <= tags.NumCV; ++l) {
      // The test on NumMV comes first so that a DV row is never looked up as an MV.
      row[static_cast<std::size_t>(l + 1)] =
          k <= tags.NumMV && MvActsAsDv(tags, k, l)
              ? "0.0"
              : textio::FormatNumber(
                    gains[static_cast<std::size_t>(k)][static_cast<std::size_t>(l)], kGainPattern);
    }
  }
  return cells;
}

// Only MVs are checked, because their factors are divisors; a CV factor of 0 merely multiplies.
bool HasZeroMvScale(const common::TagTable& tags) {
  for (int k = 1; k <= tags.NumMV; ++k) {
    if (TagOfInput(tags, k).TagScaleMult == 0.0f) return true;
  }
  return false;
}

// Each gain is multiplied by the CV factor and divided by the MV factor: 2.0 with factors 3 and 4
// becomes 1.5. The matrix has at least as many rows as columns, so 2 MVs and 3 CVs give 3 by 3,
// with the last row left as constructed.
SvdMatrix ScaledGainMatrix(const GainMatrix& gains, const common::TagTable& tags) {
  SvdMatrix a(std::max(tags.NumMV, tags.NumCV), tags.NumCV);
  for (int k = 1; k <= tags.NumMV; ++k) {
    for (int l = 1; l <= tags.NumCV; ++l) {
      float value = gains[static_cast<std::size_t>(k)][static_cast<std::size_t>(l)] *
                    TagOfCv(tags, l).TagScaleMult / TagOfInput(tags, k).TagScaleMult;
      if (MvActsAsDv(tags, k, l)) value = 0.0f;
      a(k, l) = value == 0.0f ? kZeroGainStandIn : value;
    }
  }
  return a;
}

// Sorts slots 1 to m in place and leaves slot 0 alone. The vector must hold at least slot 0, or
// size() - 1 wraps round.
void SortLargestFirst(std::vector<float>& values) {
  const std::size_t m = values.size() - 1;
  for (std::size_t p = 1; p < m; ++p) {
    for (std::size_t q = p + 1; q <= m; ++q) {
      if (values[p] < values[q]) std::swap(values[p], values[q]);
    }
  }
}

std::string SingularValueText(float value) {
  return textio::FormatNumber(value, kListPattern);
}

std::string SeverityOf(float c) {
  if (c <= 20.0f) return "Easy";
  if (c <= 50.0f) return "Moderate";
  if (c <= 100.0f) return "Difficult";
  return "Very Difficult";
}

Conditioning RateConditioning(const std::vector<std::string>& listLines, int numMV, int numCV) {
  const auto shown = [&](std::size_t line) {
    return static_cast<float>(textio::LeadingNumber(listLines[line]).value_or(0.0));
  };
  const int last = std::min(numMV, numCV);
  if (last < 1 || static_cast<std::size_t>(last) > listLines.size()) return {"", ""};
  const float largest = shown(0);
  const float smallest = shown(static_cast<std::size_t>(last - 1));
  // A smallest value whose text reads as zero, or cannot be read at all, ends here instead of in a
  // division by zero.
  if (smallest <= 0.0f) return {"+INF", "Impossible"};
  const float c = largest / smallest;
  return {textio::FormatNumber(c, kListPattern), SeverityOf(c)};
}

// Looks at MVs and CVs only; a scale factor on a DV does not turn the label on, as DVs take no
// part in the scaled matrix.
bool ShowsScaling(const common::TagTable& tags) {
  for (int k = 1; k <= tags.NumMV; ++k) {
    if (TagOfInput(tags, k).TagScaleMult != 1.0f) return true;
  }
  for (int l = 1; l <= tags.NumCV; ++l) {
    if (TagOfCv(tags, l).TagScaleMult != 1.0f) return true;
  }
  return false;
}

std::string GainGridCaption(const common::TagTable& tags) {
  for (int tag = 1; tag <= tags.NumMV + tags.NumCV + tags.NumDV; ++tag) {
    if (tags.Tags[static_cast<std::size_t>(tag)].TagTransform != "NONE") {
      return "Steady State Matrix - Without Scaling, With Transformations";
    }
  }
  return "Steady State Matrix - Without Scaling";
}

}  // namespace torve::models
