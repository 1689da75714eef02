#pragma once
// Messages of the tag set-up screens.

namespace torve::tags {

inline constexpr const char* LinkOffQuestion = "Link Will Be Turned Off";
inline constexpr const char* SaveQuestion = "Save New Tag Data in File";
inline constexpr const char* NotSavedText =
    "Tag Data Not Saved: The Interface File .tvf Could Not Be Written";
inline constexpr const char* WatchdogToOneQuestion = "WatchDog Option Set To 1/0, Change It To 1?";
inline constexpr const char* WatchdogToAltQuestion = "WatchDog Option Set To 1, Change It To 1/0?";
inline constexpr const char* PredictionTimeText =
    "Trajectory Prediction Time Must Be Between 1 and ";
inline constexpr const char* DcsCodeRangeText =
    "DCS Code Must Be X or a Number Between -32768 and 32767";
inline constexpr const char* NoCommaText =
    "Invalid Tag Name, Should have a comma between the MDB Tag Name and the DCS Tag Name";
inline constexpr const char* DashInColumnText = "Invalid MDB Column Name, Use _ Instead of -";
inline constexpr const char* BadColumnText =
    "Invalid MDB Column Name, Use Letters, Digits and _ Only";
// Followed by the column name and TakenColumnSuffix.
inline constexpr const char* TakenColumnPrefix = "Invalid MDB Column Name, ";
inline constexpr const char* TakenColumnSuffix = " Is Already a History Column";
inline constexpr const char* ReadWriteMarkText = "Invalid Read/Write Attribute, X Must Be R or W";
// A refused DCS tag name: the input tags screen's cells say "Invalid DCS Tag Name for ", the
// cell and ": ", a misc entry MiscTagNameText; then what is wrong with it.
inline constexpr const char* CellTagNameText = "Invalid DCS Tag Name for ";
inline constexpr const char* MiscTagNameText = "Invalid DCS Tag Name: ";
// A refused suffix of the tag attributes screen: SuffixNameText, the attribute's label or
// PredictionPointText and the point's number, ": " and what is wrong with it.
inline constexpr const char* SuffixNameText = "Invalid DCS Tag Suffix for ";
inline constexpr const char* PredictionPointText = "Prediction Point ";
inline constexpr const char* BlankInTagText = "Blanks Are Not Allowed";
inline constexpr const char* QuoteOrCommaText = "Double Quotes and Commas Are Not Allowed";
inline constexpr const char* NoLetterOrDigitText = "A Tag Name Needs a Letter or a Digit";
inline constexpr const char* TagTooLongText = "At Most 64 Characters";
inline constexpr const char* OtherCharacterText = "Use Letters, Digits and Marks Only";
inline constexpr const char* ReadOnlyText =
    "Invalid Read/Write Attribute, Assuming READ Only Misc Tag";
inline constexpr const char* MaxMiscTagsText = "Maximum Count of Miscellaneous Tags is ";
inline constexpr const char* MiscTagPrompt =
    "Enter Tag Name, Format is: MDB Column Name, DCS Tag Name, X";
inline constexpr const char* SelectForDeletionText = "Select Tag Name For Deletion";
inline constexpr const char* SelectForEditingText = "Select Tag Name For Editing";
inline constexpr const char* DaysRangeText = "MDB File Length is Between 35 and 125 Days";
inline constexpr const char* DaysNumericText = "Please Enter a Numeric Value Between 35 and 125";
inline constexpr const char* OnlyFirstText = "Only the first ";
inline constexpr const char* WillBeSavedText = " Tags Will Be Saved";

}  // namespace torve::tags
