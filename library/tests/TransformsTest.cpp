/*
 * Checks the conversion of limits and process values from plant to model units, the way back, and
 * the simulated measurement built on both. The forward rule is value times scale plus offset, with
 * log10 taken first for CV and feedforward tags whose transform is exactly "LOG ". XFORM_LIMITS
 * and XFORM_VALUES convert the data area in place, so a test sets plant values, calls once and
 * then compares. Noise and move sizes are differences and take the scale without the offset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "torve/library/Transforms.h"

namespace torve::library {
namespace {

// One MV (tag 1), one CV (tag 2), one feedforward (tag 3).
std::unique_ptr<ControllerCommon> OneOfEach(const std::string& cvXform, float cvScale,
                                            float cvOffset) {
  auto cc = CreateControllerCommon();
  cc->NMV = 1;
  cc->NCV = 1;
  cc->NFF = 1;
  // Scale 1 and "NONE" leave values as they are until a test changes a tag. The offsets are not
  // set here; the expected values count on them being zero in a new area.
  for (int tag = 1; tag <= 3; ++tag) {
    cc->TAG_SCALE(tag) = 1.0f;
    cc->TAG_XFORM(tag) = "NONE";
  }
  cc->TAG_XFORM(2) = cvXform;
  cc->TAG_SCALE(2) = cvScale;
  cc->TAG_OFFSET(2) = cvOffset;
  return cc;
}

// The logarithm is taken in long double and narrowed to float before scaling. The limits test
// compares with EXPECT_EQ, so a different order of rounding here could fail it in the last bit.
// Example: v 100, f 2, a 3 gives 2 * 2 + 3 = 7.
float ScaledLog(float v, float f, float a) {
  return static_cast<float>(std::log10(static_cast<long double>(v))) * f + a;
}

TEST(XformLimits, LogCvLimits) {
  struct Row {
    const char* what;
    float hihi, lolo, hi, lo;
    std::int32_t status;
    float wantHihi, wantLolo, wantHi, wantLo;
  };
  const float f = 2.0f, a = 3.0f;
  // A zero limit, of either sign, counts as logarithm -5 and becomes -5 * 2 + 3 = -7. This is no
  // clamp: 1.0E-7 keeps its own logarithm and lands lower, at -11. A negative limit has no
  // logarithm, so -4 is only scaled, to -5, and the status is 1. A limit of 1 gives just the
  // offset, as its logarithm is 0.
  const Row rows[] = {
      {"zero high limit takes the floor", 1000.0f, 10.0f, 0.0f, 10.0f, 0, ScaledLog(1000.0f, f, a),
       ScaledLog(10.0f, f, a), -5.0f * f + a, ScaledLog(10.0f, f, a)},
      {"minus zero is a zero", 100.0f, 1.0f, 100.0f, -0.0f, 0, ScaledLog(100.0f, f, a), a,
       ScaledLog(100.0f, f, a), -5.0f * f + a},
      {"negative low limit is only scaled", 100.0f, 1.0f, 10.0f, -4.0f, 1, ScaledLog(100.0f, f, a),
       a, ScaledLog(10.0f, f, a), -4.0f * f + a},
      {"tiny positive keeps its own logarithm", 100.0f, 1.0f, 10.0f, 1.0E-7f, 0,
       ScaledLog(100.0f, f, a), a, ScaledLog(10.0f, f, a), ScaledLog(1.0E-7f, f, a)},
  };
  for (const Row& r : rows) {
    auto cc = OneOfEach("LOG ", f, a);
    cc->CV_HIHI(1) = r.hihi;
    cc->CV_LOLO(1) = r.lolo;
    cc->CV_HI(1) = r.hi;
    cc->CV_LO(1) = r.lo;
    cc->CV_VALID_HI(1) = 1000000.0f;
    cc->CV_VALID_LO(1) = -1000000.0f;
    EXPECT_EQ(XFORM_LIMITS(*cc), r.status) << r.what;
    EXPECT_EQ(cc->CV_HIHI(1), r.wantHihi) << r.what;
    EXPECT_EQ(cc->CV_LOLO(1), r.wantLolo) << r.what;
    EXPECT_EQ(cc->CV_HI(1), r.wantHi) << r.what;
    EXPECT_EQ(cc->CV_LO(1), r.wantLo) << r.what;
    EXPECT_EQ(cc->CV_VALID_HI(1), 1000000.0f) << r.what;  // validity limits stay in plant units
    EXPECT_EQ(cc->CV_VALID_LO(1), -1000000.0f) << r.what;
  }
}

// The match is on the exact upper-case text, so "log " and blanks are linear like "NONE": 100 * 2
// + 1 = 201 and -3 * 2 + 1 = -5. A negative limit is no error on a linear tag.
TEST(XformLimits, LinearTransformTexts) {
  for (const char* text : {"log ", "SQRT", "NONE", "    "}) {
    auto cc = OneOfEach(text, 2.0f, 1.0f);
    cc->CV_HI(1) = 100.0f;
    cc->CV_LO(1) = -3.0f;
    EXPECT_EQ(XFORM_LIMITS(*cc), 0) << text;
    EXPECT_EQ(cc->CV_HI(1), 201.0f) << text;
    EXPECT_EQ(cc->CV_LO(1), -5.0f) << text;
  }
  auto padded = OneOfEach("LOG", 1.0f, 0.0f);  // a short text is blank-padded to "LOG "
  padded->CV_HI(1) = 100.0f;
  XFORM_LIMITS(*padded);
  EXPECT_EQ(padded->CV_HI(1), 2.0f);
}

TEST(XformLimits, MvLevelsTakeTheAddendTheMoveSizeDoesNot) {
  auto cc = OneOfEach("NONE", 1.0f, 0.0f);
  cc->TAG_SCALE(1) = 2.0f;
  cc->TAG_OFFSET(1) = 1.0f;
  cc->TAG_XFORM(1) = "LOG ";  // an MV never takes the logarithm
  cc->MV_HI(1) = 100.0f;
  cc->MV_LO(1) = -2.0f;
  cc->MV_MOVE_SIZE(1) = 3.0f;
  cc->MV_REST_VALUE(1) = 0.0f;
  cc->MV_VALID_HI(1) = 1000000.0f;
  EXPECT_EQ(XFORM_LIMITS(*cc), 0);
  EXPECT_EQ(cc->MV_HI(1), 201.0f);
  EXPECT_EQ(cc->MV_LO(1), -3.0f);
  // A move is the difference of two levels, so the offset cancels: 3 * 2 = 6, while the level 100
  // becomes 201.
  EXPECT_EQ(cc->MV_MOVE_SIZE(1), 6.0f);
  EXPECT_EQ(cc->MV_REST_VALUE(1), 1.0f);
  EXPECT_EQ(cc->MV_VALID_HI(1), 1000000.0f);
}

// Scalings that would leave limits or move sizes the optimiser cannot use are refused with the
// limits status; the same tuning with plain scaling passes.
struct RefusedScaling {
  // Becomes the suffix of the test's name, so it must be unique and hold only characters
  // GoogleTest accepts there.
  const char* name;
  int tag;  // 1 the MV, 2 the CV
  float scale;
  float offset;
  float moveSize;
};

class XformLimitsRefused : public ::testing::TestWithParam<RefusedScaling> {};

TEST_P(XformLimitsRefused, LimitsStatus) {
  const RefusedScaling& r = GetParam();
  auto cc = OneOfEach("NONE", 1.0f, 0.0f);
  cc->MV_HI(1) = 100.0f;
  cc->MV_LO(1) = 0.0f;
  cc->MV_MOVE_SIZE(1) = r.moveSize;
  cc->CV_HI(1) = 60.0f;
  cc->CV_LO(1) = 40.0f;
  // The copy is taken before the scaling under test goes in, and passes with status 0. That pins
  // the later status 1 on the scaling and not on the tuning. It has to be a copy because
  // XFORM_LIMITS overwrites the limits it converts.
  auto plain = CreateControllerCommon();
  *plain = *cc;
  EXPECT_EQ(XFORM_LIMITS(*plain), 0);
  cc->TAG_SCALE(r.tag) = r.scale;
  cc->TAG_OFFSET(r.tag) = r.offset;
  EXPECT_EQ(XFORM_LIMITS(*cc), 1);
}

// A multiplier of -1 turns limits 0..100 into 0..-100, high below low. 1.0e-20 * 1.0e-30 is below
// the smallest float and becomes 0, although the move size was positive. 100 * 1.0e37 and 60 *
// 1.0e37 exceed the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Scalings, XformLimitsRefused,
    ::testing::Values(RefusedScaling{"NegativeMvMultiplier", 1, -1.0f, 0.0f, 2.0f},
                      RefusedScaling{"NegativeCvMultiplier", 2, -1.0f, 0.0f, 2.0f},
                      RefusedScaling{"MoveSizeVanishes", 1, 1.0e-30f, 0.0f, 1.0e-20f},
                      RefusedScaling{"MvLimitBeyondFloats", 1, 1.0e37f, 0.0f, 2.0f},
                      RefusedScaling{"CvLimitBeyondFloats", 2, 1.0e37f, 0.0f, 2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// 100 * 1.0e37 overflows a float. The status tells where: 1 for the MV or CV, 2 for the
// feedforward. The three values are alike, so only the tag with the large scale can cause it.
TEST(XformValues, NonFiniteResultsAreRefused) {
  for (int tag : {1, 2, 3}) {
    auto cc = OneOfEach("NONE", 1.0f, 0.0f);
    cc->TAG_SCALE(tag) = 1.0e37f;
    cc->MV_SP(1) = cc->CV_PV(1) = cc->FF_PV(1) = 100.0f;
    EXPECT_EQ(XFORM_VALUES(*cc), tag == 3 ? 2 : 1) << "tag " << tag;
  }
}

TEST(XformValues, LogAndLinearValues) {
  struct Row {
    const char* what;
    const char* cvXform;
    const char* ffXform;
    // Readings and held values take scale and offset, bias and variance the scale alone. On a log
    // tag a bias of 100 becomes 2 * 2 = 4 and a bias of 0 becomes -5 * 2 = -10.
    float cvPv, cvHold, cvBias, cvVar, ffPv, ffBias;
    // A negative reading on a log CV gives 1, on a log feedforward 2, and 2 wins when both occur.
    // A negative held value or bias gives no error and takes the floor. So does a held 1.0E-6: it
    // becomes -7 and not -9, unlike a tiny limit in XFORM_LIMITS.
    std::int32_t status;
    float wantCvPv, wantCvHold, wantCvBias, wantCvVar, wantFfPv, wantFfBias;
  };
  // CV scale f = 2, addend a = 3; feedforward scale 4, addend 0.
  const Row rows[] = {
      {"log CV at zero takes the floor", "LOG ", "NONE", 0.0f, 1.0E-6f, 100.0f, 10.0f, 5.0f, 0.5f,
       0, -7.0f, -7.0f, 4.0f, 2.0f, 20.0f, 2.0f},
      {"negative log CV value is only scaled", "LOG ", "NONE", -1.0f, -1.0f, 0.0f, 0.0f, 5.0f, 0.0f,
       1, 1.0f, -7.0f, -10.0f, -10.0f, 20.0f, 0.0f},
      {"negative log FF bias is no error", "NONE", "LOG ", 1.0f, 1.0f, 1.0f, 1.0f, 100.0f, -3.0f, 0,
       5.0f, 5.0f, 2.0f, 2.0f, 8.0f, -20.0f},
      {"negative log FF value gives 2", "NONE", "LOG ", 1.0f, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 2,
       5.0f, 5.0f, 0.0f, 0.0f, -4.0f, -20.0f},
      {"both negative: 2 wins", "LOG ", "LOG ", -1.0f, 1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 2, 1.0f, 3.0f,
       0.0f, 0.0f, -4.0f, 0.0f},
  };
  for (const Row& r : rows) {
    auto cc = OneOfEach(r.cvXform, 2.0f, 3.0f);
    cc->TAG_XFORM(3) = r.ffXform;
    cc->TAG_SCALE(3) = 4.0f;
    cc->CV_PV(1) = r.cvPv;
    cc->CV_HOLD(1) = r.cvHold;
    cc->CV_NOISE_BIAS(1) = r.cvBias;
    cc->CV_NOISE_VAR(1) = r.cvVar;
    cc->FF_PV(1) = r.ffPv;
    cc->FF_HOLD(1) = r.ffPv;
    cc->FF_NOISE_BIAS(1) = r.ffBias;
    EXPECT_EQ(XFORM_VALUES(*cc), r.status) << r.what;
    EXPECT_EQ(cc->CV_PV(1), r.wantCvPv) << r.what;
    EXPECT_EQ(cc->CV_HOLD(1), r.wantCvHold) << r.what;
    EXPECT_EQ(cc->CV_NOISE_BIAS(1), r.wantCvBias) << r.what;
    EXPECT_EQ(cc->CV_NOISE_VAR(1), r.wantCvVar) << r.what;
    EXPECT_EQ(cc->FF_PV(1), r.wantFfPv) << r.what;
    EXPECT_EQ(cc->FF_NOISE_BIAS(1), r.wantFfBias) << r.what;
  }
}

// The "LOG " on the MV's tag must have no effect: 10 * 0.5 - 1 = 4. The held value -2 maps onto
// itself, and being negative is no error.
TEST(XformValues, MvSetpointsAreOnlyScaled) {
  auto cc = OneOfEach("NONE", 1.0f, 0.0f);
  cc->TAG_XFORM(1) = "LOG ";
  cc->TAG_SCALE(1) = 0.5f;
  cc->TAG_OFFSET(1) = -1.0f;
  cc->MV_SP(1) = 10.0f;
  cc->MV_HOLD(1) = -2.0f;
  EXPECT_EQ(XFORM_VALUES(*cc), 0);
  EXPECT_EQ(cc->MV_SP(1), 4.0f);
  EXPECT_EQ(cc->MV_HOLD(1), -2.0f);
}

// Each row is checked both ways with exact comparison. Row two: log10 of 100 is 2, and 2 * 2 + 1 =
// 5; back, (5 - 1) / 2 = 2, and 10 to the power 2 is 100. Undoing the steps in another order would
// not return the plant value.
TEST(BackConversion, InvertsTheForwardConversion) {
  struct Row {
    const char* xform;
    float f, a, plant, model;
  };
  const Row rows[] = {
      {"LOG ", 1.0f, 0.0f, 100.0f, 2.0f},  // 100 becomes 2 and comes back as 100
      {"LOG ", 2.0f, 1.0f, 100.0f, 5.0f},  // log first, then scaling; unscale, then power
      {"LOG ", 0.5f, -1.0f, 1000.0f, 0.5f}, {"NONE", 2.0f, 1.0f, 3.0f, 7.0f},
      {"log ", 4.0f, 0.0f, -2.5f, -10.0f},  // lower case is linear
  };
  for (const Row& r : rows) {
    auto cc = OneOfEach(r.xform, r.f, r.a);
    EXPECT_EQ(ModelValue(*cc, 2, r.plant), r.model) << r.xform << " f=" << r.f;
    EXPECT_EQ(PlantValue(*cc, 2, r.model), r.plant) << r.xform << " f=" << r.f;
  }
}

TEST(BackConversion, DifferencesOfLogTagsUndoTheFloorRuleScaling) {
  auto cc = OneOfEach("LOG ", 2.0f, 3.0f);
  cc->CV_NOISE_BIAS(1) = 0.0f;  // no noise in plant units
  cc->CV_NOISE_VAR(1) = 100.0f;
  XFORM_VALUES(*cc);
  EXPECT_EQ(cc->CV_NOISE_BIAS(1), -10.0f);
  // Zero noise does not come back as zero: it was stored as the floor, so -10 / 2 = -5 gives
  // 1.0E-5. The offset 3 plays no part in a difference.
  EXPECT_FLOAT_EQ(PlantDifference(*cc, 2, cc->CV_NOISE_BIAS(1)), 1.0E-5f);
  EXPECT_FLOAT_EQ(PlantDifference(*cc, 2, cc->CV_NOISE_VAR(1)), 100.0f);
  auto linear = OneOfEach("NONE", 4.0f, 3.0f);
  EXPECT_EQ(PlantDifference(*linear, 2, 2.0f), 0.5f);
}

TEST(SimulatedMeasurement, NoiseInPlantUnits) {
  struct Row {
    const char* what;
    const char* xform;
    float f, a;
    // The level is in model units, bias and variance in plant units until XFORM_VALUES converts
    // them. r is the draw: 0.5 adds nothing, and the noise is (0.5 - r) times the variance.
    float level, plantBias, plantVar, r;
    float expected;  // model units
    // The bias left after the call is a plant bias of zero in model units: -5 times the scale on a
    // log tag, 0 on a linear one, whatever bias went in.
    float biasAfter;
  };
  // On a log tag the noise is added in plant units: level 5 is (5 - 1) / 2 = 2, so 100, and a bias
  // of 10 makes 110 before the logarithm is taken again. A variance of 40 with r 0.25 adds the
  // same 10. The linear row stays in model units: bias 1 and variance 4 give 5 - 2 + 1 = 4.
  const Row rows[] = {
      {"log CV below the floor without noise", "LOG ", 1.0f, 0.0f, -7.0f, 0.0f, 0.0f, 0.3f, -5.0f,
       -5.0f},
      {"scaled log CV without noise keeps its level", "LOG ", 2.0f, 1.0f, 5.0f, 0.0f, 0.0f, 0.3f,
       5.0f, -10.0f},
      {"scaled log CV: the bias is added in plant units", "LOG ", 2.0f, 1.0f, 5.0f, 10.0f, 0.0f,
       0.5f, ScaledLog(110.0f, 2.0f, 1.0f), -10.0f},
      {"scaled log CV: the variance is the full width of the draw", "LOG ", 2.0f, 1.0f, 5.0f, 0.0f,
       40.0f, 0.25f, ScaledLog(110.0f, 2.0f, 1.0f), -10.0f},
      {"linear CV", "NONE", 2.0f, 1.0f, 5.0f, 0.5f, 2.0f, 1.0f, 5.0f - 2.0f + 1.0f, 0.0f},
  };
  for (const Row& r : rows) {
    auto cc = OneOfEach(r.xform, r.f, r.a);
    // Noise as the process-data reader converts it.
    cc->CV_NOISE_BIAS(1) = r.plantBias;
    cc->CV_NOISE_VAR(1) = r.plantVar;
    XFORM_VALUES(*cc);
    const SimulatedValue v =
        SimulatedMeasurement(*cc, 2, r.level, cc->CV_NOISE_BIAS(1), cc->CV_NOISE_VAR(1), r.r);
    EXPECT_FLOAT_EQ(v.value, r.expected) << r.what;
    EXPECT_EQ(v.biasAfter, r.biasAfter) << r.what;
  }
}

}  // namespace
}  // namespace torve::library
