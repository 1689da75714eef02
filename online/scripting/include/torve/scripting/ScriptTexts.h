/*
 * Holds the fixed wording of the scripting user interface as compile-time constants, with no logic
 * of its own. Most texts that differ between the two scripts stand as a pre and a post constant,
 * so the code that shows one has to pick by script kind.
 */
#pragma once
// Texts of the online scripting: status labels, the editors' captions, lists and messages.

namespace torve::scripting {

inline constexpr const char* PreScriptStatus = "PreScript";
inline constexpr const char* PreScriptErrorStatus = "PreScript - Err";
inline constexpr const char* PostScriptStatus = "PostScript";

// What the diagnostic note of a failed load or run begins with, after the date and time.
inline constexpr const char* PreScriptLoadNote = " PreScript Load Error";
// The leading blank in these notes parts them from the date and time they follow; without it the
// time and the first word would run together.
inline constexpr const char* PostScriptLoadNote = " PostScript Load Error";
inline constexpr const char* PreScriptRunNote = " PreScript Run Error";
inline constexpr const char* PostScriptRunNote = " PostScript Run Error";

inline constexpr const char* PreEditorCaption = "TORVE - PreProcess Script";
inline constexpr const char* PostEditorCaption = "TORVE PostProcess Script";
inline constexpr const char* ScriptPadCaption = "Script Pad";
inline constexpr const char* CallListCaption = "Double Click to Copy Procedure Call to Script Pad";
inline constexpr const char* SaveCaption = "SAVE";
inline constexpr const char* RevertCaption = "REVERT To Last Saved";
inline constexpr const char* HelpCaption = "HELP";
inline constexpr const char* AcceptCaption = "Accept";
// The compiler joins the adjacent literals into one line of text, so the line breaks here are not
// part of it. A piece that ends inside a sentence needs its trailing blank, or two words would
// merge.
inline constexpr const char* LiabilityText =
    "Warning: The User acknowledges the risk inherent in changing the inputs and outputs to the "
    "TORVE controller.  Further, the User acknowledges that he/she is an experienced user of TORVE "
    "and agrees to release Quenby Group from any and all claims resultiing from the usage of this "
    "script and TORVE";
// The array takes its length from the initializers, five lines here, so a loop over it should use
// the array's own size. The leading blank of the last three indents them under the call they
// explain.
inline constexpr const char* UsageLines[] = {
    "Usage:", "Call Sub (ix, value, errcode)", " ix = index of CV/DV/MV",
    " value = value from/to GET/SET", " errcode = 0 implies no error"};

inline constexpr const char* PreOverwriteQuestion =
    "Please Confirm - OverWrite Any Existing PreProcess Script";
inline constexpr const char* PostOverwriteQuestion =
    "Please Confirm - OverWrite Any Existing PostProcess Script";
inline constexpr const char* ExecuteCheckText =
    "This May Execute The Script Immediately To Check For Errors";
inline constexpr const char* AcceptFirstText =
    "Please Accept the Liability Statement Before Saving The Script";
inline constexpr const char* ScriptRejectedText =
    "Error in New Script Text - No New Script Data Is Saved";
inline constexpr const char* PreSavedText = "PreScript File and Script Object Updated";
inline constexpr const char* PostSavedText = "PostScript File and Script Object Updated";
inline constexpr const char* NoChangesText = "No New Changes To Save";
// A script file that cannot be written: this text, the file and the reason.
inline constexpr const char* ScriptNotWrittenText = "Unable To Write The Script File ";

inline constexpr int ScriptHelpTopic = 15;

}  // namespace torve::scripting
