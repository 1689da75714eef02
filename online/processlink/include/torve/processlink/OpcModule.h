#pragma once
// What the process link needs of an OPC client module: connecting to the server with the link
// topic's group, adding the read and write items in link order, the read of every read item, the
// write of one write item and of every write item, and disconnecting.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace torve::processlink {

// A read item that has no good value: the server refused the item, or marked its value Bad or
// Uncertain.
enum class OpcFault : std::uint8_t { Bad, Uncertain };

// An OPC item's value: empty where no item was added, a number, a text, or a fault.
using OpcValue = std::variant<std::monostate, std::int16_t, float, double, std::string, OpcFault>;

class OpcModule {
 public:
  virtual ~OpcModule() = default;
  // Connects to `server` and adds the group named by `topic` (group and computer joined by the
  // first "."); a connected module disconnects first. Its lines go to the window's link message
  // list, among them one holding "Not Connecting" when the server or the group could not be
  // reached; failures are also shown in a message box titled `title`.
  virtual void Connect(const std::string& server, const std::string& topic,
                       const std::string& title) = 0;
  // Adds the next read item or the next write item (all read items before the write items) and
  // returns its handle: 1 or more for an item, below 1 for a refused item or a blank tag.
  virtual long AddReadItem(const std::string& tag) = 0;
  virtual long AddWriteItem(const std::string& tag) = 0;
  // Adds the read items, then the write items, each as AddReadItem and AddWriteItem would, one
  // handle per tag in that order; a module that talks to a server asks it for all of them in as
  // few calls as the server allows.
  virtual std::vector<long> AddItems(std::span<const std::string> readTags,
                                     std::span<const std::string> writeTags) {
    std::vector<long> handles;
    for (const std::string& tag : readTags) handles.push_back(AddReadItem(tag));
    for (const std::string& tag : writeTags) handles.push_back(AddWriteItem(tag));
    return handles;
  }
  // Removes the items and the group and disconnects.
  virtual void Disconnect() = 0;
  // Fills values[j] with the value of read item j (j from 1): an empty text for a blank tag,
  // OpcFault for an item the server refused or whose value is not of good quality; entries past
  // the last read item keep what they held. A server that does not answer within the pass's
  // short wait (a call still in flight included) leaves every item's value OpcFault::Bad, and so
  // does an item whose value could not be taken for that item alone (listed once with the
  // reason). False, with nothing filled, when the read did not complete: the connection is not
  // up or a call failed. A module whose connection was lost tries to connect again, at
  // most once per link period, away from the window thread; it reads again once that succeeded.
  virtual bool ReadAll(std::vector<OpcValue>& values) = 0;
  // Writes `value` to the item of `handle`; a value that is not a finite number is skipped.
  virtual void WriteOne(const OpcValue& value, long handle) = 0;
  // Writes values[n] to write item n for every write item (n from 1); a value that is not a
  // finite number is skipped. Writes the server refuses are noted in the link message list and
  // counted. True when the server took every value sent; false when it refused one, one was not
  // sent or not answered within the pass's short wait (a lost connection, a call still in flight:
  // WritesOnTheirWay), or while the connection is being made again.
  virtual bool WriteAll(const std::vector<OpcValue>& values) = 0;
  // Why the last WriteAll returned false, when the module can tell; empty otherwise.
  virtual std::string WriteFailure() const { return {}; }
  // True when the last WriteAll returned false only because its writes had not ended within the
  // pass's wait: they are still on their way.
  virtual bool WritesOnTheirWay() const { return false; }
  // What became of the writes the last WriteAll left on their way, asked once: true when each
  // ended written; else false, with why in WriteFailure() (not answered within the pass while
  // they are still on their way). From then on their outcome is only listed.
  virtual bool SettleWritesOnTheirWay() { return false; }
  // True once every write the last WriteAll left on their way has ended, or when none are.
  virtual bool WritesOnTheirWayEnded() const { return true; }
  // Waits, letting window events run, until every write the last WriteAll left on their way has
  // ended or their calls' limit has passed; true when they ended (or none are on their way).
  virtual bool AwaitWritesOnTheirWay() { return WritesOnTheirWayEnded(); }
  // The link message list's line of the last connect the server's security refused ("Error: "
  // followed by the server name and the reason); empty once a connect succeeded, or when the last
  // one failed for no reason the server's security gave.
  virtual std::string ConnectRefusal() const = 0;
};

}  // namespace torve::processlink
