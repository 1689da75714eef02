#pragma once
// Titles and texts of the online program's messages and diagnostic notes.

namespace torve::online {

inline constexpr const char* OnlineTitle = "TORVEON";
// Line break of the online program's messages: characters 10 and 13, in that order.
inline constexpr const char* OnlineCrLf = "\n\r";

inline constexpr const char* ProductNameText = "TORVE-S Online";
inline constexpr const char* ScriptCaptionText = "With Script";
inline constexpr const char* CompanyProductText = "Multivariable Predictive Controller";
inline constexpr const char* CompanyText = "Quenby Group";
inline constexpr const char* PlatformText = " Windows 10/7/2000/XP";
inline constexpr const char* DisplayFont = "MS Sans Serif";

inline constexpr const char* QueueMissingText = "ONLINE MAIN QUEUE FILE DOES NOT EXIST";
inline constexpr const char* NotFoundPrefix = "Controller Name ";
inline constexpr const char* NotFoundMiddle = "Not Found In";
inline constexpr const char* NotFoundSuffix = "Online Queue File";
inline constexpr const char* ExitQuestionText =
    "Exit Program - All Online Controllers Will Be Turned OFF";
inline constexpr const char* NameMismatchText =
    "CONTROLLER Name Does Not Match Controller Name in File .TV*";

inline constexpr const char* InputWaitNote = " File Open Input Wait - ";
inline constexpr const char* InputTimeOutNote = " File Open Input TimeOut - ";
inline constexpr const char* InputOkayNote = " File Open Input Okay - ";
inline constexpr const char* OutputWaitNote = " File Open Output Wait - ";
inline constexpr const char* OutputTimeOutNote = " File Open Output TimeOut - ";
inline constexpr const char* OutputOkayNote = " File Open Output Okay - ";
inline constexpr const char* FileEofNote = "File EOF in - ";

}  // namespace torve::online
