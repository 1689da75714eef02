#pragma once
// The two OPC client modules of the link kinds "TORVEOPC" and "RTPOPC": one connection to one
// server over an OpcClient, one group named by the link topic, and the items of the link tag list,
// read items first. The two differ only in the points of OpcModuleTraits.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "torve/link/OpcClient.h"
#include "torve/online/OnlineState.h"
#include "torve/processlink/OpcLinkWindow.h"
#include "torve/processlink/OpcModule.h"

namespace torve::processlink {

struct OpcModuleTraits {
  // Without any server found: a message box, the Link Status tick removed, no connection.
  bool stopWithoutServers = false;
  // The handle of a blank item name.
  link::Handle blankHandle = -99;
  // Items with a handle of at least this are read, written and removed.
  link::Handle lowestItemHandle = 0;
};

inline constexpr OpcModuleTraits WtOpcTraits{false, -99, 0};
inline constexpr OpcModuleTraits RtpOpcTraits{true, 0, 1};

// The most items (read and write) of one connection.
inline constexpr int OpcItemCapacity = 3010;
// A name buffer: at most 99 single-byte characters and the terminating zero.
inline constexpr std::size_t OpcNameSize = 100;
using OpcNameBuffer = std::array<char, OpcNameSize>;

// Fills `buffer` with zeros, then with `text` without its trailing blanks (leading blanks kept),
// one byte per Windows-1252 character. False, with the buffer all zeros, when the text is longer
// than 99 characters.
bool WtStringToBytes(const std::string& text, OpcNameBuffer& buffer);

class OpcClientModule : public OpcModule {
 public:
  // The window the module shows its lines in; the program's main window is made after the
  // module, so it is asked for at each use.
  using WindowSource = std::function<OpcLinkWindow&()>;

  // The state gives LinkPeriod(QueueIndex) and RunFrequency for the group's update rate.
  OpcClientModule(const OpcModuleTraits& traits, link::OpcClient& client,
                  online::OnlineState& state, WindowSource window);

  void Connect(const std::string& server, const std::string& topic,
               const std::string& title) override;
  long AddReadItem(const std::string& name) override;
  long AddWriteItem(const std::string& name) override;
  bool ReadAll(std::vector<OpcValue>& values) override;
  void WriteOne(const OpcValue& value, long handle) override;
  void WriteAll(const std::vector<OpcValue>& values) override;
  void Disconnect() override;

  link::Handle ConnectionHandle() const { return connection_; }
  link::Handle GroupHandle() const { return group_; }
  int ReadItemCount() const { return readCount_; }
  int WriteItemCount() const { return writeCount_; }

 private:
  // Counts the servers at the computer and lists them; false when the module stops there.
  bool ListServers(const std::string& computer);
  // Up to three tries; false, with the error shown, when all failed. The names fit their buffers.
  bool ConnectServer(const std::string& server, const std::string& computer);
  void AddGroup(const std::string& group, const std::string& topic);
  std::int32_t UpdateRateMs();
  // Adds the item of `name` at `index` of the handle table.
  link::Handle AddItem(const std::string& name, int index);
  bool IsItem(link::Handle handle) const { return handle >= traits_.lowestItemHandle; }
  void Fail(const std::string& text);

  OpcModuleTraits traits_;
  link::OpcClient& client_;
  online::OnlineState& state_;
  WindowSource window_;
  std::string title_;

  link::Handle connection_ = 0;
  link::Handle group_ = 0;
  int readCount_ = 0;
  int writeCount_ = 0;
  std::array<link::Handle, OpcItemCapacity + 1> itemHandles_{};
};

}  // namespace torve::processlink
