/*
 * Passes a window's opening and closing to the shared OpenDialogs record; each opening needs its
 * closing.
 */
#include "torve/console/WindowsOverMainWindow.h"

namespace torve::console {

void NoteOpenedOverMainWindow(online::OpenDialogs& dialogs, online::Dialog dialog) {
  dialogs.NoteOpened(dialog);
}

void NoteClosedOverMainWindow(online::OpenDialogs& dialogs, online::Dialog dialog) {
  dialogs.NoteClosed(dialog);
}

}  // namespace torve::console
