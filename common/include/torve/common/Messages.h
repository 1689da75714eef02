#pragma once
// The texts of the questions and messages that the controller-file routines show.

namespace torve::common {

inline constexpr const char* WorkbenchTitle = "TORVE";
inline constexpr const char* IdentificationTitle = "TORVEID";
inline constexpr const char* CrLf = "\r\n";

// The message of a controller file that names another controller, followed by the file's path:
// every program names the file it refuses.
inline constexpr const char* NameMismatchInFileText =
    "CONTROLLER Name Does Not Match Controller Name in File ";
inline constexpr const char* TagUpgradeText =
    "File .TV1 Is In Previous Version.  Need To Upgrade It\r\n"
    "to the Current Version - Will ABORT Otherwise";
inline constexpr const char* TagReadContext = "Read Data File for Controller ";
inline constexpr const char* TagConversionContext =
    ". Suspect Numerical Conversion, Please Check Windows"
    " Regional Setting and Numerical format in file .tv1";
inline constexpr const char* TooManyCvText = "NUMBER OF QUALITY/TARGET TAGS EXCEED";
inline constexpr const char* TooManyDvText = "NUMBER OF DISTURBANCE VARIABLES EXCEED";
inline constexpr const char* TooManyMvText = "NUMBER OF SETPOINT/ECONOMIC TAGS EXCEED";
inline constexpr const char* OrIsZeroText = " OR IS ZERO";
// Line 4 of a tag file whose counts differ from the roles of its tag lines: "File " + path, this
// text, the counts "MV, DV, CV", the middle text, the roles found the same way and the end text.
inline constexpr const char* TagCountsLineText = ", Line 4: MV, DV and CV Counts ";
inline constexpr const char* TagCountsMiddleText = " Do Not Match The Roles Of Its Tag Lines (";
inline constexpr const char* TagCountsEndText = ") - Not Read";
// A tag file that ends before the lines its counts call for: "File " + path, the ends text and the
// number of its last line; then the counts text, the counts "MV, DV, CV", the call text, the
// number of lines called for and the lines end text; or, without a counts line, the no counts text.
inline constexpr const char* TagFileEndsText = " Ends After Line ";
inline constexpr const char* TagFileCountsText = " Where Its Counts ";
inline constexpr const char* TagFileCallText = " Call For ";
inline constexpr const char* TagFileLinesEndText = " Lines - Not Read";
inline constexpr const char* TagFileNoCountsText = ", Before Its Counts Line 4 - Not Read";
// A tag file that goes on after the lines its counts call for: "File " + path, the goes-on text,
// the number of the last line called for, then as a file that ends early.
inline constexpr const char* TagFileGoesOnText = " Goes On After Line ";
// An item of line 4 that is no count: "File " + path, the line text, the kind of count ("MV",
// "DV", "CV", "Trajectory Point", "Moves Per MV"), the count text, the item as it stands and the
// reason; a missing count has no item, and the above text is followed by the limit and the
// not-read text.
inline constexpr const char* TagCountLineText = ", Line 4: The ";
inline constexpr const char* TagCountText = " Count ";
inline constexpr const char* TagCountNegativeText = "Is Negative - Not Read";
inline constexpr const char* TagCountMissingText = "Is Missing - Not Read";
inline constexpr const char* TagCountAboveText = "Is Above ";
inline constexpr const char* TagCountBelowText = "Is Below ";
// A model names line whose items stand otherwise than in their columns: "Item ", the item's
// number and this text.
inline constexpr const char* ModelNamesLineReason =
    " Of The Model Names Line Does Not Stand In Its Columns";
inline constexpr const char* NotReadText = " - Not Read";
// A units line that is not a text between apostrophes: "File " + path, the line text, the line's
// number, the middle text, the tag's name and the end text.
inline constexpr const char* TagUnitsText = ": The Units Of Tag ";
inline constexpr const char* TagUnitsEndText = " Are Not Between Apostrophes - Not Read";
// A tag line whose flags give it no single role: "File " + path, the line text, the line's number,
// the middle text, the tag's name and the end text.
inline constexpr const char* TagLineText = ", Line ";
inline constexpr const char* TagNoSingleRoleText = ": The Flags Of Its Tag ";
inline constexpr const char* TagNoSingleRoleEndText =
    " Give It No Single Role Of MV, CV Or DV - Not Read";
// A scale field that the writer would write back otherwise: "File " + path, the line text, the
// line's number, the scale text, "Addend" or "Multiplier", a blank, the value, the of-tag text,
// the tag's name and the end text.
inline constexpr const char* TagScaleText = ": The Scale ";
inline constexpr const char* TagScaleOfTagText = " Of Tag ";
inline constexpr const char* TagScaleEndText = " Does Not Fit Its 8-Character Field - Not Read";
// A tag line whose transform field is not one of its words: "File " + path, the line text, the
// line's number, the transform text, columns 95-100 as they stand, the of-tag text, the tag's name
// and the end text.
inline constexpr const char* TagTransformText = ": The Transform ";
inline constexpr const char* TagTransformEndText =
    " Is Not 'NONE', 'LOG ' Or 'SQRT' In Columns 95-100 - Not Read";
// A tag line whose items, as a list reader takes them, are not the fields read by column: "File "
// + path, the line text, the line's number, the item text, the item's number, the of-tag text,
// the tag's name and the end text.
inline constexpr const char* TagItemText = ": Item ";
inline constexpr const char* TagItemEndText = " Does Not Stand In Its Columns - Not Read";
// An MvAsDv line that is not the row of its CV, or not in its form: "File " + path, the line text,
// the line's number, the MvAsDv text, the CV's name and one of the two ends.
inline constexpr const char* TagMvAsDvText = ": The MvAsDv Line Of CV ";
inline constexpr const char* TagMvAsDvOtherCvText = " Names Another CV - Not Read";
inline constexpr const char* TagMvAsDvFormText =
    " Is Not Names Between Apostrophes, Each Followed By A Comma - Not Read";
inline constexpr const char* ReadOnlyPrefix = "File ";
inline constexpr const char* ReadOnlySuffix = " is Read-Only - Overwrite It";

inline constexpr const char* HorizonTruncatedPrefix = "HORIZON TIME IN MODEL FILE .TV2 EXCEEDS ";
inline constexpr const char* HorizonTruncatedSuffix = " MINUTES - TRUNCATING";

inline constexpr const char* AntiWindupPrefix = "Incorrect ATW Code For ";
inline constexpr const char* AntiWindupResultSuffix = " In File .TV8";

inline constexpr const char* DatabaseMissingText =
    "TORVE MAIN DATA BASE DOES NOT EXIST, WILL CREATE ONE";
inline constexpr const char* QueueMissingText =
    "ONLINE MAIN QUEUE FILE DOES NOT EXIST, WILL CREATE ONE";
inline constexpr const char* QueueCorruptText =
    "ONLINE MAIN QUEUE FILE IS CORRUPTED, WILL RECREATE ONE";
// Follows QueueCorruptText on a line of its own, with the number of the line at fault.
inline constexpr const char* QueueDamagedLineText = "Damaged At Line ";
// In place of QueueCorruptText when an online program runs on the queue: the file is left to it.
inline constexpr const char* QueueCorruptLeftText = "ONLINE MAIN QUEUE FILE IS CORRUPTED";
inline constexpr const char* QueueLeftForOnlineText =
    "Left As It Is: The Running Online Program Keeps Its Queue";

inline constexpr const char* TipMissingText = "First Order Parameter File .tip Not Found";

inline constexpr const char* CopyOpenFileText = "Cannot Copy An Open File. Close It And Try Again";
inline constexpr const char* CopyPermissionText =
    "Copy Permission Denied - Check Disk Write Protect, Or File In Use";
inline constexpr const char* CopyBadNamesPrefix = "Incorrect File Name(s): ";

inline constexpr const char* ErrorNumberLabel = "Error # ";
inline constexpr const char* ErrorDescriptionLabel = "Error Description: ";
inline constexpr const char* ErrorLocationLabel = "Error Location: ";

}  // namespace torve::common
