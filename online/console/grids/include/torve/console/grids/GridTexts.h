/*
 * Compile-time constants with external linkage through inline, so each source file that includes
 * them shares one definition. Several of them are read back as well as shown: the infinity words
 * are compared with cell texts in the checks, and the NotApplicable background decides whether a
 * cell may open its editor. The check messages are fragments that RangeMessage joins with
 * formatted bounds, so their spacing is part of the result. Changing a value here can therefore
 * change what an operator may type, not just how the screen looks.
 */
#pragma once
// Texts, number patterns and colours of the operator grids and the labels the display refresh
// writes.

#include "torve/forms/Color.h"

namespace torve::console::grids {

// Number patterns.
inline constexpr const char* ValuePattern = "#######0.0###";
inline constexpr const char* TuningPattern = "#######0.0##";
// CheckNumber parses its stored value back from the formatted text, so for the columns using this
// pattern the decimals kept here also limit the precision that reaches the tuning table.
inline constexpr const char* LimitPattern = "######0.0##";
inline constexpr const char* TrajectoryTimePattern = "###0";
inline constexpr const char* TrajectoryShownPattern = "#######0.0";
inline constexpr const char* TrajectoryPenaltyPattern = "######0.0";
inline constexpr const char* ScriptCounterPattern = "####0";
inline constexpr const char* ScriptBufferPattern = "######0.0###";
// The literal "0.0" puts a decimal point into ordinary numbers, which ScriptDebugLine searches for
// to align the column.
inline constexpr const char* DebugBufferPattern = "#########0.0###";
inline constexpr const char* PercentPattern = "##0";
inline constexpr const char* RestLimitPattern = "#0";
inline constexpr const char* ErrorNumberPattern = "####0";

// CheckRange accepts these words by exact comparison with the cell text, so what the grid shows
// and what the check recognises must stay the same string.
inline constexpr const char* PlusInfText = "+INF";
inline constexpr const char* MinusInfText = "-INF";

// Messages of the checks.
inline constexpr const char* CvValidHighText =
    "Validity High-Limit Must Be +INF, Or Not Less Than ";
// The heads that take a bound end in a blank because RangeMessage appends the number directly.
inline constexpr const char* CvTargetHighHighText = "Target High-High Must Be Between ";
inline constexpr const char* CvTargetHighText = "Target High Must Be Between ";
inline constexpr const char* CvTargetLowText = "Target Low Must Be Between ";
inline constexpr const char* CvTargetLowLowText = "Target Low-Low Must Be Between ";
inline constexpr const char* CvValidLowText =
    "Validity Low Limit Must Be -INF, Or Not Higher Than ";
inline constexpr const char* MvValidHighText =
    "Validity High-Limit Must Be +INF, Or Not Less Than ";
inline constexpr const char* MvLimitHighText = "Limit High Must Be Between ";
inline constexpr const char* MvLimitLowText = "Limit Low Must Be Between ";
inline constexpr const char* MvValidLowText = "Validity Low Limit Must Not Be Higher Than ";
inline constexpr const char* DvValidHighText = "Validity High-Limit Must Not Be Lower Than ";
inline constexpr const char* DvValidLowText = "Validity Low Limit Must Not Be Higher Than ";
inline constexpr const char* BetweenJoinText = " and ";
inline constexpr const char* OrderLineText =
    "Order is Validity Low <= Target LoLo <= Target Lo <= Target Hi <= Target HiHi <= Validity "
    "High";
inline constexpr const char* CvNonNegativeText =
    "All Deviation Penalties and Errors Must Not Be Less Than Zero.";
inline constexpr const char* MvNonNegativeText =
    "Move Size and Move Penalty Must Not Be Less Than Zero.";
// CheckNumber also uses this text for the non-negative columns of the other grids when the typed
// text is no number at all.
inline constexpr const char* MvNumericText = "Please Enter a Numeric Value";
inline constexpr const char* TrajectoryPenaltyText = "Penalty Cannot Be Less Than Zero.";
inline constexpr const char* RestPointLimitText = "Maximum Number of Rest Points Cannot Exceed:  ";

// Labels and titles.
inline constexpr const char* ApplicationTitlePrefix = "TORVEON - ";
inline constexpr const char* CaptionSuffix = "-TORVEON";
inline constexpr const char* DatePrefix = "Date: ";
inline constexpr const char* TimePrefix = "Time: ";
inline constexpr const char* ExecPrefix = "Exec: ";
inline constexpr const char* ExecIdleText = "WAIT";
inline constexpr const char* LayoutLastRunPrefix = "LastRun: ";
inline constexpr const char* LastRunPrefix = "LastRun:";
inline constexpr const char* ServiceFactorPrefix = "SF = ";
inline constexpr const char* LinkPeriodPrefix = "Link: ";
inline constexpr const char* LinkPeriodSuffix = " sec";
inline constexpr const char* LinkOffText = "Link: OFF";
inline constexpr const char* DebugHeading = "Index  Flag  Counter    Buffer  ";

// Colours.
inline constexpr forms::Color NormalText = forms::RGB(0, 0, 0);
inline constexpr forms::Color InactiveText = forms::RGB(128, 128, 128);
inline constexpr forms::Color AboveText = forms::RGB(255, 0, 0);
inline constexpr forms::Color BelowText = forms::RGB(0, 0, 255);
// This is a lock as well as a colour: outside the trajectory grid, MayOpen refuses to edit a cell
// with this background, and FlipRestPoint sets it on the rest value of an MV that is no rest
// point.
inline constexpr forms::Color NotApplicable = forms::RGB(200, 200, 200);
inline constexpr forms::Color Applicable = forms::RGB(255, 255, 255);
inline constexpr forms::Color LinkTrouble = forms::RGB(255, 0, 0);

}  // namespace torve::console::grids
