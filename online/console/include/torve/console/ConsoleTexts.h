#pragma once
// Captions and message texts of the online main window.

namespace torve::console {

inline constexpr const char* MainCaption = "TORVE-S ONLINE";
inline constexpr const char* LinkLibraryName = "TORVELNK";
inline constexpr const char* CloseRefusedText = "Please Exit via the STOP Push-Button";
inline constexpr const char* InvalidVariablesText =
    "INVALID GOALS/VARIABLES DATA, UNABLE TO PROCEED";
inline constexpr const char* LinkActiveText = "Unable To Process Request - DDE Link is Active";
inline constexpr const char* LinkSwitchingText =
    "Unable To Process Request - Link is Being Switched ON or OFF";
inline constexpr const char* PredictNoticeText = "Controller Will Be In PREDICT Mode";
inline constexpr const char* TurnOnPrefix = "Turn ";
inline constexpr const char* TurnOnSuffix = " Controller ON";
inline constexpr const char* StopWarningText =
    "OPC/DDE Link is Active - STOP May Be Temporary Only";
inline constexpr const char* FrequencyRangePrefix = "TORVE Frequency Should Be Between ";
inline constexpr const char* FrequencyRangeSuffix = " and 240 Seconds";
inline constexpr const char* FrequencyQuestionText =
    "To Change TORVE Run Frequency, Predictions (if any) Will Be Reset - Please Confirm ";
inline constexpr const char* NoTrendDataText =
    "No Data Yet To Trend; Put Controller In PREDICT/CONTROL Mode And Wait For Execution";
inline constexpr const char* NoPredictionDataText =
    "No Data Yet To Predict; Put Controller In PREDICT/CONTROL Mode And Wait For Execution";
inline constexpr const char* PreScriptLoadErrorText =
    "PreScript Loading/Initializing Error - Resetting It to Null";
inline constexpr const char* PostScriptLoadErrorText =
    "PostScript Loading/Initializing Error - Resetting It to Null";
inline constexpr const char* ScriptSwitchSaveText =
    "To Remember The Script ON/OFF selection, Please SAVE the Script";
inline constexpr const char* WarmBootSuffix = " Warm Boot";
inline constexpr const char* ClientInfoText = " Client Info: ";
inline constexpr const char* AboutPrefix = "TORVEON: V";
inline constexpr const char* AboutAddressText = "Process Control Software Division";
inline constexpr const char* AboutContactText = "Support: through your site's control engineer";
inline constexpr const char* ModePrefix = "Mode:";

}  // namespace torve::console
