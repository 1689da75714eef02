#pragma once
// Table sizes, limits and fixed constants of the identification program.

namespace torve::identify {

inline constexpr int MAX_DEPENDENTS = 40;
inline constexpr int MAX_INPUTS = 40;
inline constexpr int MAX_POINTS = 20082;
inline constexpr int MAX_VAR_SEGMENTS = 10;    // good segments per variable
inline constexpr int MAX_SEGMENTS = 30;        // overall good segments of one dependent
inline constexpr int FIT_POINT_TARGET = 4300;  // the fit thinning aims at this many points
inline constexpr int MAX_FIT_POINTS = 4500;
inline constexpr int STEP_TABLE_SIZE = 480;
inline constexpr int MIN_MODEL_LENGTH = 15;
inline constexpr int PARAMS_PER_INPUT = 9;
inline constexpr int MAX_PARAMS = PARAMS_PER_INPUT * MAX_INPUTS;

inline constexpr float MISSING_VALUE = -999.99f;
inline constexpr float VALID_ABOVE = -999.0f;  // validation: a value must lie above this
inline constexpr float MOVE_DEAD_BAND = 0.00001f;
inline constexpr float ANALYZER_CHANGE = 0.0001f;
inline constexpr float PARAM_FLOOR = 0.00001f;  // smallest time constant or dead time used

inline constexpr float UNIDENTIFIED_CHI_SQUARE = 99999.99f;

}  // namespace torve::identify
