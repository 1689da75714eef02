#pragma once
// Texts of the process link's messages.

#include "torve/common/InterfaceFileTexts.h"

namespace torve::processlink {

inline constexpr const char* InterfaceWriteFailedText = "Unable To Update .tvf File, Error #: ";
inline constexpr const char* InterfaceReadErrorText =
    "TORVE_OPC/DDE - Error In Reading Interface File .tvf";
inline constexpr const char* OldestReadErrorText =
    "TORVEDDE - Error In Reading Interface File .tvf";
inline constexpr const char* RegistrationFailedText =
    "Unable To Update Tags in TORVELNK or Tag File, Error #: ";
// A text of the interface file that would not survive a rewrite: the prefix and the number of its
// line, then ": ", the item and ItemRefusedSuffix; or, for a tag row, the tag row text and the
// name of the row's variable. The suffixes after the item and the count texts are the interface
// file's reading's (InterfaceFileTexts.h).
inline constexpr const char* InterfaceLinePrefix = "Interface File .tvf, Line ";
inline constexpr const char* TagRowRefusedText =
    ": Tags Hold a Double Quote, a Line End, a NUL or a Ctrl-Z, Not Read For ";
using common::CountWrittenText;
using common::ItemCountText;
using common::ItemRefusedSuffix;
using common::LineCountText;
using common::NotAboveZeroSuffix;
inline constexpr const char* NotReadText = common::CountNotReadText;
using common::NotWholeNumberSuffix;
// After the prefix, the line and ": ": a code beyond a 16-bit code's range.
inline constexpr const char* NotACodeSuffix = " Is Not Between -32768 And 32767, Not Read";
// After the prefix, the line, ": ", a code's field, ", " and the item: a code the file holds as
// no number, which keeps its default: the text, the default and the end.
inline constexpr const char* CodeNotANumberText = " Is Not a Number; The Default ";
inline constexpr const char* CodeDefaultKeptText = " Is Kept";
using common::NotQuotedSuffix;
inline constexpr const char* PassedOverSuffix = " Holds No Item Of Its Place, Not Read";
inline constexpr const char* NamesNoCvSuffix = " Names No CV, Not Read";
inline constexpr const char* NamesNoVariableSuffix = " Names No Variable, Not Read";
inline constexpr const char* RowMissingSuffix = " Are Not In The File, Left Empty";
inline constexpr const char* MarkerMissingSuffix = " Not Found, Its Section Not Read";
using common::OneTooManySuffix;
// A command that would rewrite an interface file not taken whole: "<setting> Not Changed -
// Interface File <NAME>.tvf Was Not Read Whole; It Is Left As It Stands".
inline constexpr const char* InterfaceNotTakenText = " Not Changed - Interface File ";
inline constexpr const char* InterfaceLeftAsItStandsText =
    ".tvf Was Not Read Whole; It Is Left As It Stands";
// A link period outside 5..60 s in the interface file: the text, the period, the second text and
// the default used instead.
inline constexpr const char* LinkPeriodRefusedText = "Interface File .tvf: Link Period ";
inline constexpr const char* LinkPeriodDefaultText = " s Is Not Between 5 And 60 s, Used: ";
inline constexpr const char* OlderThan536Text =
    "Interface File .tvf older than V536, May Not Be Able to Upgrade - Please Check All Tag Data";
inline constexpr const char* UpgradedText =
    "TORVE Interface File Older Than V5.0 Has Been Upgraded. Please Check Before Using.";

// Why the displayed controller's outputs did not reach the plant, said in the banner's note of its
// moves after the file or the link that did not carry them.
inline constexpr const char* LinkOutputFileTarget = "Link Output File";
inline constexpr const char* LibraryNotLoadedCause = "Link Library Not Loaded";
inline constexpr const char* NoTagSetCause = "Link Library Holds No Tag Set";
inline constexpr const char* UnregisteredOutputsCause = "More Outputs Than Write Tags";
inline constexpr const char* OpcModuleMissingCause = "OPC Module Not Started";
inline constexpr const char* OpcNotWrittenCause = "OPC Write Failed Or Link Down";
// A write of the link output file that waited while a newer one was made: the newer content took
// its place in the file.
inline constexpr const char* LaterOutputsWrittenCause = "Later Outputs Written In Their Place";
// Why a module's write of the outputs failed, as it tells it.
inline constexpr const char* OpcWriteReconnectingCause = "OPC Link Down, Reconnecting";
inline constexpr const char* OpcWriteUnconfirmedCause = "OPC Write Not Answered Within The Pass";
inline constexpr const char* OpcWriteRefusedCause = "OPC Write Refused";
inline constexpr const char* OpcWriteNotFittingCause = "OPC Write Does Not Fit The Item";
inline constexpr const char* OpcWriteUnansweredCause = "OPC Write Unanswered";

// The banner while an OPC read does not complete, and while read items have no good value.
inline constexpr const char* OpcLinkDownText = "OPC Link Down - Last Values Kept, Reconnecting";
// Ends the banner that shows instead the link message list's line of the last connect the
// server's security refused ("Error: <server> <reason>").
inline constexpr const char* OpcRefusedLinkDownText = " - OPC Link Down, Last Values Kept";
inline constexpr const char* OpcBadValuesText = " OPC Values Bad, ";
inline constexpr const char* OpcUncertainValuesText = " Uncertain - Last Values Kept";
// The same once the last values are older than the data age limit and marked bad.
inline constexpr const char* OpcLinkDownTooOldText =
    "OPC Link Down - Values Too Old, Marked BAD, Reconnecting";
inline constexpr const char* OpcRefusedTooOldText = " - OPC Link Down, Values Too Old, Marked BAD";
// The banner of any other link that has delivered no values within the data age limit.
inline constexpr const char* PlantValuesTooOldText =
    "Plant Values Too Old - Marked BAD Until The Link Reads Again";

// Notes of the link's diagnostics, after the date and time and before the file's path.
inline constexpr const char* IncompleteInputFileNote = " Incomplete DDE File - ";
// After the path: why a link input file was not taken within the short-file limit: when its last
// value has no line end,
inline constexpr const char* LastValueOpenNote = ": last value has no line end";
// ... when values are missing or are no numbers,
inline constexpr const char* ValuesMissingNote = ": values missing";
// ... when anything but line ends follows its last value (another copy, a stray line),
inline constexpr const char* ExtraTextNote = ": text after the last value";
// ... and when it was whole but changed at every look, so never quiet.
inline constexpr const char* NeverQuietNote = ": changing at every look";

}  // namespace torve::processlink
