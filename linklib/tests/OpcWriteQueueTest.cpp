// The queue of OPC writes between the host's thread and the OPC thread: however often the host
// writes while a send is under way, what waits is one write per item, the newest value of each,
// in the order the items were first written; one send is asked for until the writes are taken.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "torve/linklib/OpcWriteQueue.h"

namespace torve::linklib {
namespace {

constexpr link::Handle kServer = 1, kGroup = 2;

OpcWrite WriteOf(link::Handle item, double value) {
  return {item, link::OpcVariant::Double(value), "T" + std::to_string(item)};
}

TEST(OpcWriteQueue, WaitingWritesNeverOutnumberTheItems) {
  OpcWriteQueue queue;
  std::vector<OpcWrite> dropped;
  int sendsAsked = 0;
  // A host writing three items 20,000 times, one export after another, while no send takes them.
  for (int k = 0; k < 20000; ++k) {
    OpcWrites writes{kServer, kGroup, {}};
    for (link::Handle item : {7, 3, 5}) writes.writes.push_back(WriteOf(item, k + item));
    sendsAsked += queue.Put(std::move(writes), dropped) ? 1 : 0;
  }
  EXPECT_EQ(sendsAsked, 1);
  EXPECT_TRUE(dropped.empty());
  const OpcWrites taken = queue.Take();
  EXPECT_EQ(taken.server, kServer);
  EXPECT_EQ(taken.group, kGroup);
  ASSERT_EQ(taken.writes.size(), 3u);
  const link::Handle order[] = {7, 3, 5};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(taken.writes[i].item, order[i]);
    EXPECT_EQ(link::Describe(taken.writes[i].value), link::Describe(link::OpcVariant::Double(
                                                          19999 + order[i])));
  }
  // Taken, the queue is empty and the next write asks for a send again.
  EXPECT_TRUE(queue.Take().writes.empty());
  OpcWrites next{kServer, kGroup, {WriteOf(3, 1.0)}};
  EXPECT_TRUE(queue.Put(std::move(next), dropped));
}

TEST(OpcWriteQueue, WritesForAnotherConnectionDropThoseWaitingForTheOldOne) {
  OpcWriteQueue queue;
  std::vector<OpcWrite> dropped;
  queue.Put({kServer, kGroup, {WriteOf(3, 1.0), WriteOf(4, 2.0)}}, dropped);
  queue.Put({kServer + 1, kGroup, {WriteOf(3, 5.0)}}, dropped);
  ASSERT_EQ(dropped.size(), 2u);
  EXPECT_EQ(dropped[0].tag, "T3");
  EXPECT_EQ(dropped[1].tag, "T4");
  const OpcWrites taken = queue.Take();
  EXPECT_EQ(taken.server, kServer + 1);
  ASSERT_EQ(taken.writes.size(), 1u);
  EXPECT_EQ(link::Describe(taken.writes[0].value), link::Describe(link::OpcVariant::Double(5.0)));
}

}  // namespace
}  // namespace torve::linklib
