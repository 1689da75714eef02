#pragma once
// Titles and texts of the online program's messages and diagnostic notes.

#include "torve/common/Messages.h"

namespace torve::online {

inline constexpr const char* OnlineTitle = "TORVEON";
// Line break of the online program's messages: characters 10 and 13, in that order.
inline constexpr const char* OnlineCrLf = "\n\r";

inline constexpr const char* ProductNameText = "TORVE-S Online";
inline constexpr const char* ScriptCaptionText = "With Script";
inline constexpr const char* CompanyProductText = "Multivariable Predictive Controller";
inline constexpr const char* CompanyText = "Quenby Group";
inline constexpr const char* DisplayFont = "MS Sans Serif";

inline constexpr const char* QueueMissingText = "ONLINE MAIN QUEUE FILE DOES NOT EXIST";
inline constexpr const char* NotFoundPrefix = "Controller Name ";
inline constexpr const char* NotFoundMiddle = "Not Found In";
inline constexpr const char* NotFoundSuffix = "Online Queue File";
inline constexpr const char* ExitQuestionText =
    "Exit Program - All Online Controllers Will Be Turned OFF";

inline constexpr const char* ControllerMissingPrefix = "Online Controller ";
inline constexpr const char* ControllerMissingSuffix =
    " Does Not Exist - Returning To Offline TORVE";
inline constexpr const char* InvalidCountText = "Invalid Number of Mv/CV - Aborting";
inline constexpr const char* TagUpgradeQuestion =
    "File .TV1 Is In Previous Version. Need To\n\rUpgrade to Current Version - Will ABORT "
    "Otherwise";
// After "File <path>, Line <n>" of a tag file refused for a tag line of the previous layout.
inline constexpr const char* PreviousLayoutRefusal =
    ": A Tag Line Of The Previous Layout, Not Upgraded - Not Read";
inline constexpr const char* ModelMissingSuffix =
    ".TV2 File Not Found - Suggest Reload From Offline Program";
inline constexpr const char* WriteFailedPrefix = "Cannot Write File ";

inline constexpr const char* EmptySolutionText =
    "File .TV9 Is Empty - Run Time Error Suspected. Will Stop Controller";
inline constexpr const char* PreScriptErrorText = " PreScript Error# ";
inline constexpr const char* PostScriptErrorText = " PostScript Error# ";
// The banner of a simulation output file holding a value that is not finite, before its path.
inline constexpr const char* NotFiniteResultsNote = " Results Not Finite In - ";
// The banner of a control run whose moves did not reach the plant: the result file, then why.
inline constexpr const char* MovesNotSentPrefix = "Moves Not Sent - ";
inline constexpr const char* NoFileCause = "No File";
inline constexpr const char* NoFolderCause = "No Controller Folder";
inline constexpr const char* NotOpenedCause = "Cannot Be Opened";
inline constexpr const char* EmptyFileCause = "Empty File";
inline constexpr const char* NoNewResultsCause = "No New Results Since The Last Run";
inline constexpr const char* NotReadCause = "Cannot Be Read";
inline constexpr const char* NotFiniteCause = "Results Not Finite";
inline constexpr const char* LibraryStatusCause = "Library Status ";
// The link switch, named where a link switched off carries nothing to the plant.
inline constexpr const char* LinkSwitchTarget = "Link Switch";
inline constexpr const char* LinkOffCause = "Link Switched Off";
// Why moves that nothing failed to write still did not reach the plant.
inline constexpr const char* PlantStandbyCause = "Plant In Standby";
inline constexpr const char* LinkProgramDownCause = "Link Program Not Running";
inline constexpr const char* PlantValuesTooOldCause = "Plant Values Too Old";
// Followed by the link input file's path and why it was not taken.
inline constexpr const char* PlantValuesNotTakenCause = "Plant Values Not Taken - ";
inline constexpr const char* ResetQuestionText =
    "This Action Will Erase the Prediction History File\n\rAnd Initialize the Quality Variable "
    "Predictions";

inline constexpr const char* CannotReadDatabasePrefix = "Cannot Read DataBase: ";
inline constexpr const char* CannotReadDatabaseSuffix = "; Will Rename It BackUp";
inline constexpr const char* CannotSetUpDatabaseText =
    "Cannot SetUp DataBase, Check Tag Name Syntax and Duplicate TagNames";
// A database that a file fault (no right to write, a folder in the way, a full disk) keeps from
// being made, before its path.
inline constexpr const char* CannotSetUpDatabasePrefix = "Cannot SetUp DataBase: ";
inline constexpr const char* ErrorNumberText = "Error #: ";
inline constexpr const char* ErrorDescriptionText = "; Description = ";

inline constexpr const char* InputWaitNote = " File Open Input Wait - ";
inline constexpr const char* InputTimeOutNote = " File Open Input TimeOut - ";
inline constexpr const char* InputOkayNote = " File Open Input Okay - ";
inline constexpr const char* OutputWaitNote = " File Open Output Wait - ";
inline constexpr const char* OutputTimeOutNote = " File Open Output TimeOut - ";
inline constexpr const char* OutputOkayNote = " File Open Output Okay - ";
inline constexpr const char* FileEofNote = "File EOF in - ";

// Notes on what is not served (banner and debug list).
inline constexpr const char* ForeignFileNote =
    " Names Another Controller - Its Data Not Taken, The File Not Written";
inline constexpr const char* AlreadyRunningPrefix = "TORVE Online Program Already Running In ";
inline constexpr const char* UnlinkedEntryNote =
    " - Not Linked To The Plant: Runs On Its Own Files, Its Moves Are Not Written";
inline constexpr const char* HistoryNotUpdatedPrefix = "History DataBase Not Updated - ";
inline constexpr const char* HistoryLengthRefusedPrefix = "History Length Refused - ";
// A line of the interface file's misc section that the history's columns do not take: the prefix,
// the file, ", Line <n>: " and the refusal.
inline constexpr const char* MiscTagsRefusedPrefix = "History Misc Tags Refused - ";
inline constexpr const char* QueueDamagedPrefix = "Online Queue File Damaged At Line ";
inline constexpr const char* QueueDamagedSuffix =
    " - Not Taken, Not Rewritten; Controllers Run As Before";

}  // namespace torve::online
