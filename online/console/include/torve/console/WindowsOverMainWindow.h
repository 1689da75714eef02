#pragma once
// What the other modules' windows and work tell the main window when they hold it: the link
// switch (online/console/linkcontrol) while it works, the tag set-up (online/tags) and the history
// windows (online/history) while they are shown. The main window owns what is open over it
// (online::OpenDialogs) and alone changes it, here and around its own boxes and menu items; the
// display cycle leaves the grids alone while anything is open.

#include "torve/online/OpenDialogs.h"

namespace torve::console {

// `dialog` holds the main window from now on.
void NoteOpenedOverMainWindow(online::OpenDialogs& dialogs, online::Dialog dialog);
// `dialog` no longer holds the main window.
void NoteClosedOverMainWindow(online::OpenDialogs& dialogs, online::Dialog dialog);

}  // namespace torve::console
