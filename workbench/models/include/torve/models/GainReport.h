#pragma once
// The contents of the controllability report: the gain grid, the scaled gain matrix of the MVs
// against the CVs, the list of its singular values and the rating of its condition number.

#include <optional>
#include <string>
#include <vector>

#include "torve/common/TagTable.h"
#include "torve/models/ModelResponses.h"
#include "torve/models/SingularValues.h"

namespace torve::models {

// The tag of input k and of CV l: the tag of the variable's name, wherever its line is.
const common::Tag& TagOfInput(const common::TagTable& tags, int input);
const common::Tag& TagOfCv(const common::TagTable& tags, int cv);

// Whether MV `mv` is listed among the first NumMV disturbance slots of CV `cv` (names compared
// without trailing blanks, case-sensitive).
bool MvActsAsDv(const common::TagTable& tags, int mv, int cv);

// Computes every pair's gain that is still GainNotComputed from its effective response (the
// chosen overlay file 0..3, or -1 for the pair's own source).
void CompleteGainMatrix(const ResponseStore& store, const common::TagTable& tags,
                        const common::ModelData& model, int overlay, int plotCaller,
                        GainMatrix& gains);

// The texts of the gain grid: NumInputs + 2 rows by NumCV + 2 columns (CV names after two blanks,
// input names in full, scale factors,
// unscaled gains; "0.0" where the MV acts on the CV as a disturbance).
std::vector<std::vector<std::string>> GainGridTexts(const GainMatrix& gains,
                                                    const common::TagTable& tags);

// Whether some MV has scale factor 0, which the gains cannot be divided by.
bool HasZeroMvScale(const common::TagTable& tags);
inline constexpr const char* ZeroScaleMessage =
    "Scale Multiplication Factor Should Be Between\r\n-999.99 And 1000.00, and Non-Zero";

// The gain of MV k on CV l times the CV's scale factor over the MV's, for m = max(NumMV, NumCV)
// rows and NumCV columns; an MV acting as a disturbance on the CV, or a zero gain, enters as
// 1e-6; rows beyond the MVs are exact zeros. Every MV's scale factor must be non-zero.
SvdMatrix ScaledGainMatrix(const GainMatrix& gains, const common::TagTable& tags);

// Elements 1..m of `values` from largest to smallest by exchanging position p with each later
// one that is larger.
void SortLargestFirst(std::vector<float>& values);

// A singular value as the list shows it ("###0.0##").
std::string SingularValueText(float value);

struct Conditioning {
  std::string number;    // the condition number, or "+INF"
  std::string severity;  // "Easy", "Moderate", "Difficult", "Very Difficult" or "Impossible"
};

// The severity band of condition number c: up to 20, 50 and 100, then above.
std::string SeverityOf(float c);

// The condition number of the listed values: the first line over line min(NumMV, NumCV), both
// read back as shown. Without such a line (no MV, no CV, fewer lines listed) nothing is rated and
// both texts are empty.
Conditioning RateConditioning(const std::vector<std::string>& listLines, int numMV, int numCV);

// Whether a scale factor of an MV or a CV differs from 1.
bool ShowsScaling(const common::TagTable& tags);
// "Steady State Matrix - Without Scaling", naming the transformations when a tag has one.
std::string GainGridCaption(const common::TagTable& tags);

}  // namespace torve::models
