// Answers of a server that are odd but no loss of the connection: a Read answer with fewer
// results than nodes asked, and a namespace table that is not a list of names. Each is that
// read's fault alone: the connection stays, the items not answered are bad and say why, and a
// table that cannot be taken is never taken for a renumbering.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "HostileProxy.h"
#include "UaServerFixture.h"
#include "ua/BinaryReader.h"
#include "ua/BinaryWriter.h"
#include "ua/Codec.h"
#include "ua/Services.h"

namespace torve::link::testing {
namespace {

using namespace std::chrono_literals;

// Where the results of a Read answer lie in its body: the offset of their count and of each.
struct ReadResults {
  std::size_t count = 0;
  std::vector<std::size_t> starts;  // each result's, then the end of the last
};

std::optional<ReadResults> FindReadResults(const ua::Bytes& body) {
  if (!IsAnswer(body, ua::MessageId::ReadResponse)) return std::nullopt;
  ua::BinaryReader in(body, ua::DecodeLimits{});
  ua::ReadNodeId(in);
  ua::ReadResponseHeader(in);
  ReadResults results;
  results.count = in.Position();
  const std::int32_t count = in.Int32();
  for (std::int32_t i = 0; i < count; ++i) {
    results.starts.push_back(in.Position());
    ua::ReadDataValue(in);
  }
  results.starts.push_back(in.Position());
  return results;
}

// The body with the results from `from` on replaced by `last` (none: dropped).
void ReplaceResultsFrom(ua::Bytes& body, const ReadResults& results, std::size_t from,
                        const std::optional<ua::Bytes>& last) {
  ua::Bytes edited(body.begin(), body.begin() + static_cast<long>(results.count));
  ua::BinaryWriter count;
  count.Int32(static_cast<std::int32_t>(from + (last ? 1 : 0)));
  edited.insert(edited.end(), count.Data().begin(), count.Data().end());
  edited.insert(edited.end(), body.begin() + static_cast<long>(results.count + 4),
                body.begin() + static_cast<long>(results.starts[from]));
  if (last) edited.insert(edited.end(), last->begin(), last->end());
  edited.insert(edited.end(), body.begin() + static_cast<long>(results.starts.back()), body.end());
  body = std::move(edited);
}

class OddAnswers : public UaServer {
 protected:
  bool StartProxied() {
    if (!Start(WithTags({{"A", "Double"}, {"B", "Double"}}))) return false;
    const std::string computer = server->Computer();
    proxy = std::make_unique<HostileProxy>(
        static_cast<std::uint16_t>(std::stoi(computer.substr(computer.rfind(':') + 1))),
        ProxyEdits{std::nullopt, [this](ua::Bytes& body) { Edit(body); }});
    connection = client.Connect("", proxy->Url());
    std::int32_t rate = 100;
    group = connection > 0 ? client.AddGroup(connection, "DMC", rate) : kFailed;
    EXPECT_GT(group, 0) << client.LastConnectError();
    return group > 0;
  }

  void Edit(ua::Bytes& body) {
    const std::optional<ReadResults> results = FindReadResults(body);
    // A ServiceFault in place of the answer, its header's result BadTooManyOperations.
    if (faultReads && results) {
      constexpr std::size_t kServiceResultAt = 4 + 8 + 4;  // type id, timestamp, request handle
      ua::Bytes fault(body.begin(), body.begin() + static_cast<long>(results->count));
      const std::uint16_t serviceFault = 397;
      fault[2] = static_cast<std::uint8_t>(serviceFault & 0xFF);
      fault[3] = static_cast<std::uint8_t>(serviceFault >> 8);
      const std::uint32_t tooMany = 0x80100000;
      for (int b = 0; b < 4; ++b)
        fault[kServiceResultAt + b] = static_cast<std::uint8_t>(tooMany >> (8 * b));
      body = std::move(fault);
      return;
    }
    if (!results || results->starts.size() < 2) return;
    const std::size_t count = results->starts.size() - 1;
    // The answer to a read of both items and the table: only the first item's result comes.
    if (shortReads && count == 3) ReplaceResultsFrom(body, *results, 1, std::nullopt);
    // The table's value, last of its answer, a single name in place of the list.
    if (scalarTable && count >= 1) {
      ua::BinaryReader last(std::span<const std::uint8_t>(body).subspan(results->starts[count - 1]),
                            ua::DecodeLimits{});
      const ua::DataValue value = ua::ReadDataValue(last);
      if (value.value.type != ua::BuiltIn::String || !value.value.array) return;
      ua::BinaryWriter name;
      ua::Variant scalar;
      scalar.type = ua::BuiltIn::String;
      scalar.value = std::string("urn:odd");
      ua::WriteDataValue(name, scalar);
      ReplaceResultsFrom(body, *results, count - 1, name.Take());
    }
  }

  UaOpcClient client;
  std::unique_ptr<HostileProxy> proxy;
  std::atomic<bool> shortReads{false};
  std::atomic<bool> scalarTable{false};
  std::atomic<bool> faultReads{false};
};

TEST_F(OddAnswers, AShortReadAnswerLeavesTheItemsNotAnsweredBadAndTheConnectionUp) {
  if (!StartProxied()) return;
  ASSERT_TRUE(server->SetValue("A", 1) && server->SetValue("B", 2));
  const Handle a = client.AddItem(connection, group, "A");
  const Handle b = client.AddItem(connection, group, "B");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  shortReads = true;
  const Handle both[] = {a, b};
  const std::vector<ItemRead> reads = client.ReadItems(connection, group, both);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_TRUE(reads[0].read);
  EXPECT_EQ(reads[0].value, OpcVariant::Double(1));
  EXPECT_FALSE(reads[1].read);
  EXPECT_NE(reads[1].notTaken.find("left it out"), std::string::npos) << reads[1].notTaken;
  EXPECT_TRUE(client.IsConnected(connection)) << client.NotificationFailure(connection);
  shortReads = false;
  EXPECT_EQ(client.ReadItems(connection, group, both)[1].value, OpcVariant::Double(2));
}

TEST_F(OddAnswers, ATableThatIsNoListOfNamesIsNoRenumberingAndIsReadAgainForAWrite) {
  if (!StartProxied()) return;
  const Handle a = client.AddItem(connection, group, "A");
  ASSERT_GT(a, 0);
  scalarTable = true;
  EXPECT_TRUE(client.ReadItem(connection, group, a).read);
  EXPECT_TRUE(client.IsConnected(connection)) << client.NotificationFailure(connection);
  // Nothing is written against a table that could not be read.
  EXPECT_NE(client.WriteItem(connection, group, a, OpcVariant::Double(5)).status,
            WriteStatus::Written);
  EXPECT_TRUE(client.IsConnected(connection)) << client.NotificationFailure(connection);
  scalarTable = false;
  EXPECT_EQ(client.WriteItem(connection, group, a, OpcVariant::Double(6)).status,
            WriteStatus::Written);
  EXPECT_EQ(client.ReadItem(connection, group, a).value, OpcVariant::Double(6));
}

// The call that adds the item fails with a ServiceFault: the item is not added, and its refusal
// gives the status the server answered (BadTooManyOperations) rather than nothing.
TEST_F(OddAnswers, AnItemWhoseCallFailedSaysTheServersStatus) {
  if (!StartProxied()) return;
  faultReads = true;
  EXPECT_EQ(client.AddItem(connection, group, "A"), kFailed);
  const std::string why = client.ItemRefusal(connection, "A");
  EXPECT_NE(why.find("answered 0x80100000"), std::string::npos) << why;
  EXPECT_NE(why.find("item A was not added"), std::string::npos) << why;
  faultReads = false;
  EXPECT_GT(client.AddItem(connection, group, "A"), 0);
  EXPECT_EQ(client.ItemRefusal(connection, "A"), "");
}

}  // namespace
}  // namespace torve::link::testing
