#pragma once
// Message texts of the main window's menus.

namespace torve::console {

inline constexpr const char* DownloadOnQuestion =
    "Download Predictions is Currently ON, Turn It OFF ?";
inline constexpr const char* DownloadOffQuestion =
    "Download Predictions is Currently OFF, Turn It ON ?";
inline constexpr const char* LinkDebugWarning =
    "Warning: Enabling Debug May Cause Link Slow Down Due to Excessive Log Writing";
inline constexpr const char* LinkDebugProceed = " - Do You Wish To Proceed";
inline constexpr const char* LinkDebugNotValidPrefix =
    "Debug Option Not Valid With Link Program - ";
inline constexpr const char* LinkDebugNotValidSuffix =
    " For Link Related Ascii Files Already Exist";

// The help topics of "&Online", "&Files Summary" and "&Interface Files".
inline constexpr int OnlineHelpTopic = 68;
inline constexpr int FilesSummaryHelpTopic = 8;
inline constexpr int InterfaceFilesHelpTopic = 81;

}  // namespace torve::console
