#pragma once
// What the OPC client modules show in the main window: the lists of its Link Debug frame, the tick
// of its Link Status menu item and its mouse pointer.

#include <string>

namespace torve::processlink {

class OpcLinkWindow {
 public:
  virtual ~OpcLinkWindow() = default;
  // Empties the read, write and message lists of the Link Debug frame.
  virtual void ClearLinkLists() = 0;
  // Adds a line to the message list.
  virtual void AddLinkMessage(const std::string& line) = 0;
  // Removes the tick of the Link Status menu item.
  virtual void UncheckLinkStatus() = 0;
  // The hourglass while `busy`, else the arrow.
  virtual void ShowBusy(bool busy) = 0;
};

}  // namespace torve::processlink
