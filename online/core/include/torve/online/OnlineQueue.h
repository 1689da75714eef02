#pragma once
// The online queue torvedbs.que as the online program keeps it: read when the file changed,
// written from memory as held, the current controller found in it, and the exit to the workbench.
// Line format as the workbench writes it (common/OnlineQueue.h): the header item, the current
// controller's name, then one line per entry "NAME    ",start,countdown,predict,period.

#include <string>
#include <vector>

#include "torve/online/OnlineState.h"

namespace torve::online {

// Reads <OnlineDir>/torvedbs.que into the queue arrays when its version differs from
// QueueFileTime (which then takes the new version before the file is opened). A missing file is
// looked for 21 times 0.5 s apart; then "ONLINE MAIN QUEUE FILE DOES NOT EXIST" is shown, the
// workbench started maximised, and after 1 s the program ended (Ended set, returns false). A queue
// with a damaged line (an entry whose name cannot name a folder, common::IsUsableControllerName,
// or whose four 16-bit numbers are missing, more or outside common::InQueueRanges; a current
// controller common::IsQueueCurrentName refuses or with items behind it on its line) is refused
// as a whole: "Online Queue File Damaged At Line <n> - ..." is noted, the arrays keep what they
// held and QueueRefused keeps the file from being rewritten until a whole queue is read. At most
// 50 entries are kept. Returns false only when the program ended.
bool ReadOnlineQueue(OnlineState& state);

// Takes the start, stop and mode requests asked since the last write (OwnerRequests::Queue, in
// the order asked), sets up the history database of every entry with a start request (the history
// hook), then replaces the queue file by the header, QueueName(0) and entries 1..Queue.Count() as
// held, names at 8 characters. A failed write leaves the old file.
void WriteOnlineQueue(OnlineState& state);

// Re-reads the queue and sets QueueIndex to the entry named QueueName(0) (trailing blanks
// ignored, case counts). When there is none it reports "Controller Name <name>Not Found In",
// line break, "Online Queue File", offers ExitToOffline and leaves QueueIndex -1.
void FindOnlineController(OnlineState& state);

// Who ends the online program: the operator, or the system (a shutdown, a logout, a service
// manager, an interrupt from the terminal).
enum class ExitCause { Operator, System };

// Asks "Exit Program - All Online Controllers Will Be Turned OFF" (Yes/No). Yes: every entry
// written OFF (0, 0, 1), the current controller's final outputs sent with -99 when its link is
// ON and read, the workbench started (with "-1" after a warm boot) and ExitConfirmed set to -1.
// A stop from the system does the same without the question and without the workbench, which the
// system is ending too. It does not end the program; its callers do.
void ExitToOffline(OnlineState& state, ExitCause cause = ExitCause::Operator);

// Starts <OfflineDir>/torve (its Linux name) maximised in OfflineDir, without waiting, with
// `arguments` after the program.
void StartWorkbench(OnlineState& state, const std::vector<std::string>& arguments);

// Ends the program through the Program service and sets Ended, so that every caller returns.
void EndProgram(OnlineState& state, int exitCode = 0);

}  // namespace torve::online
